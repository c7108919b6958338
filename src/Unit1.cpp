#include "Unit1.h"

#include "Tmd5.h"
#include "console/RconConnection.h"
#include "platform/Application.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

TLoginSettings LoginSettings;
TRotationState RotationState;
TForm1* Form1 = nullptr;

namespace {
const QString MainCaption = QStringLiteral("Vaskel-Bellcast - Version 0.2 for Battlefield 2");
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(MainCaption);
    createControls();

    Timer1 = new QTimer(this);
    Timer1->setInterval(5000);
    // A coarse timer may fire up to 5% off: 45 s on a 15-minute interval.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    IdTCPClient1 = new RconConnection(this);
    MD51 = new TMD5(this);

    Application::setReportParent(this);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::createControls()
{
    auto* client = new QWidget(this);
    client->setFixedSize(380, 240);
    setCentralWidget(client);

    Image1 = new QLabel(client);
    Image1->setGeometry(0, 0, 380, 240);

    Label1 = new QLabel(QStringLiteral("Auto-Messages:"), client);
    Label1->setGeometry(16, 0, 91, 13);

    Memo1 = new QPlainTextEdit(client);
    Memo1->setGeometry(15, 16, 350, 100);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // An always-on bar keeps the display lines from changing with the amount of text.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Label2 = new QLabel(QStringLiteral("Time-Interval:"), client);
    Label2->setGeometry(43, 124, 83, 13);

    ComboBox1 = new QComboBox(client);
    ComboBox1->setGeometry(131, 120, 80, 21);
    for (const IntervalChoice& choice : IntervalChoices)
        ComboBox1->addItem(intervalLabel(choice));
    ComboBox1->setCurrentIndex(-1);
    // Only a choice made by the user applies the interval; choosing from code does not.
    connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);

    CheckBox1 = new QCheckBox(QStringLiteral("Multi-Bellcast"), client);
    CheckBox1->setGeometry(240, 122, 97, 17);

    Button1 = new QPushButton(QStringLiteral("Save"), client);
    Button1->setGeometry(112, 146, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    Button2 = new QPushButton(QStringLiteral("Start"), client);
    Button2->setGeometry(192, 146, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

    Image2 = new QLabel(client);
    Image2->setGeometry(69, 176, 243, 60);

    Settings1 = menuBar()->addAction(QStringLiteral("Settings"));
    connect(Settings1, &QAction::triggered, this, &TForm1::Settings1Click);
    Info1 = menuBar()->addAction(QStringLiteral("Info"));
    connect(Info1, &QAction::triggered, this, &TForm1::Info1Click);

    setTabOrder(Memo1, ComboBox1);
    setTabOrder(ComboBox1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, CheckBox1);
}

bool TForm1::event(QEvent* event)
{
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        FormActivate();
    }
    return result;
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
}

void TForm1::FormCreate() {}
void TForm1::FormActivate() {}
void TForm1::Button1Click() {}
void TForm1::Settings1Click() {}
void TForm1::Info1Click() {}
void TForm1::Image2Click() {}
void TForm1::createTray() {}
