// Placeholder until the settings dialog lands.
#include "Unit2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QDialog(parent) {}
void TForm2::Open() {}
void TForm2::FirstRunOpen() {}
void TForm2::Button1Click() {}
void TForm2::Button2Click() {}
