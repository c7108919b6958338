// Placeholder until the info dialog lands.
#include "Unit3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent) : QDialog(parent) {}
void TForm3::Open() {}
void TForm3::Image1Click() {}
void TForm3::Image2Click() {}
void TForm3::Label1Click() {}
void TForm3::Label2Click() {}
