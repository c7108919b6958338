// Placeholder until the practice console lands.
int main() { return 0; }
