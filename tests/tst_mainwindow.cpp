// The main window: start-up order, the state loaded at the first activation, Save,
// the look, and the display lines the broadcast reads from the message box.

#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WebAddresses.h"
#include "gui/Browser.h"
#include "gui/MemoLines.h"
#include "gui/MessageBox.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"
#include "text/VbError.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>

namespace {

// Answers every modal window that opens while it lives by closing it (for the
// settings dialog that is Cancel), and remembers what it saw at that moment.
class ModalCloser
{
public:
    using Observer = std::function<void(QWidget* modal)>;

    explicit ModalCloser(Observer observer = {}) : m_observer(std::move(observer))
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            titles.append(modal->windowTitle());
            if (m_observer)
                m_observer(modal);
            modal->close();
        });
        m_poll.start(10);
    }

    QStringList titles;

private:
    Observer m_observer;
    QTimer m_poll;
};

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray settingsText(const QByteArray& interval, const QByteArray& multi)
{
    return "[Login]\r\nHost-IP=10.1.2.3\r\nRCON-Port=4711\r\n[Bellcast]\r\nInterval=" + interval +
           "\r\nMulti=" + multi + "\r\n";
}

} // namespace

class TestMainWindow final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstStartOpensTheSettingsDialogBeforeLoading();
    void startWithSettingsFileRestoresTheSavedState_data();
    void startWithSettingsFileRestoresTheSavedState();
    void unknownIntervalLeavesNoChoiceAndSavesEmpty();
    void activationWorkRunsOnce();
    void saveWritesRunSettingsThenMessages();
    void saveKeepsTheLoginSection();
    void failedSettingsWriteSkipsTheMessages();
    void saveIsDisabledWhileRunning();
    void displayLines_data();
    void displayLines();
    void bannerOpensTheProgrammersPage();
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void windowLook();
    void tabOrder();

private:
    // The three windows as the entry creates them, in a fresh start directory.
    void createWindows();
    void showAndActivate();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TForm1> m_form;
    QStringList m_reports;
    QList<QUrl> m_opened;
};

void TestMainWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    StartDir = m_dir->path();
    LoginSettings = TLoginSettings();
    RotationState = TRotationState();
    m_reports.clear();
    m_opened.clear();
    MessageBox::setInterceptor([this](const QString& text) { m_reports.append(text); });
    Browser::setInterceptor([this](const QUrl& address) { m_opened.append(address); });
}

void TestMainWindow::cleanup()
{
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    m_form.reset();
    MessageBox::setInterceptor({});
    Browser::setInterceptor({});
    m_dir.reset();
}

void TestMainWindow::createWindows()
{
    m_form = std::make_unique<TForm1>();
    Form1 = m_form.get();
    Form2 = new TForm2(m_form.get());
    Form3 = new TForm3(m_form.get());
}

void TestMainWindow::showAndActivate()
{
    QSignalSpy activated(m_form.get(), &TForm1::firstActivationDone);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The activation work is queued behind the show.
    QVERIFY(!activated.isEmpty() || activated.wait(5000));
}

void TestMainWindow::firstStartOpensTheSettingsDialogBeforeLoading()
{
    // A message file but no settings file: the dialog comes first, the messages after.
    writeFile(MessagesPath(), "first\r\nsecond");
    QString memoWhileDialogOpen = QStringLiteral("<dialog never opened>");
    QString choiceWhileDialogOpen;
    ModalCloser closer([&](QWidget*) {
        memoWhileDialogOpen = Form1->Memo1->toPlainText();
        choiceWhileDialogOpen = Form1->ComboBox1->currentText();
    });

    createWindows();
    showAndActivate();
    QTRY_COMPARE(m_form->Memo1->toPlainText(), QStringLiteral("first\nsecond"));

    QCOMPARE(closer.titles, QStringList{QStringLiteral("Vaskel-Bellcast - Settings")});
    QCOMPARE(memoWhileDialogOpen, QString());
    QCOMPARE(choiceWhileDialogOpen, QStringLiteral("15 minutes"));
    QCOMPARE(m_form->ComboBox1->currentText(), QStringLiteral("15 minutes"));
    QVERIFY(!m_form->CheckBox1->isChecked());
    // Choosing from code does not apply the interval: the timer keeps its 5 s.
    QCOMPARE(m_form->Timer1->interval(), 5000);
    // Cancelled: nothing was written, so the next start asks again.
    QVERIFY(!QFile::exists(SettingsPath()));
    QVERIFY(m_reports.isEmpty());
}

void TestMainWindow::startWithSettingsFileRestoresTheSavedState_data()
{
    QTest::addColumn<QByteArray>("interval");
    QTest::addColumn<QByteArray>("multi");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("checked");

    QTest::newRow("1 minute, single") << QByteArray("1 minute") << QByteArray("0") << 0 << false;
    QTest::newRow("3 minutes, multi") << QByteArray("3 minutes") << QByteArray("1") << 1 << true;
    QTest::newRow("10 minutes") << QByteArray("10 minutes") << QByteArray("0") << 3 << false;
    QTest::newRow("labels match whole and case-sensitive")
        << QByteArray("5 Minutes") << QByteArray("1") << -1 << true;
    QTest::newRow("empty interval") << QByteArray("") << QByteArray("0") << -1 << false;
}

void TestMainWindow::startWithSettingsFileRestoresTheSavedState()
{
    QFETCH(QByteArray, interval);
    QFETCH(QByteArray, multi);
    QFETCH(int, row);
    QFETCH(bool, checked);
    writeFile(SettingsPath(), settingsText(interval, multi));
    writeFile(MessagesPath(), "alpha\r\nbeta\r\n");
    ModalCloser closer;

    createWindows();
    // Creating the window loads the login settings.
    QCOMPARE(LoginSettings.HostIP, QStringLiteral("10.1.2.3"));
    QCOMPARE(LoginSettings.RconPort, QStringLiteral("4711"));
    showAndActivate();

    QTRY_COMPARE(m_form->Memo1->toPlainText(), QStringLiteral("alpha\nbeta\n"));
    QVERIFY2(closer.titles.isEmpty(), qPrintable(closer.titles.join(u',')));
    QCOMPARE(m_form->ComboBox1->currentIndex(), row);
    QCOMPARE(m_form->CheckBox1->isChecked(), checked);
    QCOMPARE(m_form->Timer1->interval(), 5000);
    QVERIFY(m_reports.isEmpty());
}

void TestMainWindow::unknownIntervalLeavesNoChoiceAndSavesEmpty()
{
    writeFile(SettingsPath(), settingsText("2 minutes", "0"));
    ModalCloser closer;
    createWindows();
    showAndActivate();
    QTRY_VERIFY(m_form->isActiveWindow());

    QCOMPARE(m_form->ComboBox1->currentIndex(), -1);
    QCOMPARE(m_form->ComboBox1->currentText(), QString());
    m_form->Button1Click();
    // Stored present and empty, which reads back as empty rather than the default.
    QCOMPARE(loadRunSettings().Interval, QString());
}

void TestMainWindow::activationWorkRunsOnce()
{
    ModalCloser closer;
    createWindows();
    showAndActivate();
    QTRY_COMPARE(closer.titles.size(), 1);

    // Neither a new activation nor a restore loads the state or asks again.
    writeFile(MessagesPath(), "loaded later");
    m_form->Memo1->setPlainText(QStringLiteral("typed"));
    m_form->hide();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->activateWindow();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(m_form.get(), &activate);
    QTest::qWait(50);

    QCOMPARE(closer.titles.size(), 1);
    QCOMPARE(m_form->Memo1->toPlainText(), QStringLiteral("typed"));
}

void TestMainWindow::saveWritesRunSettingsThenMessages()
{
    createWindows();
    m_form->ComboBox1->setCurrentIndex(3);
    m_form->CheckBox1->setChecked(true);
    // A no-break space stays one; a Shift+Enter break is stored as a line break.
    m_form->Memo1->setPlainText(QStringLiteral("alpha\nbeta\u00a0gamma\n"));
    QTextCursor cursor(m_form->Memo1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("soft") + QChar(QChar::LineSeparator) + QStringLiteral("end"));

    m_form->Button1Click();

    const RunSettings saved = loadRunSettings();
    QCOMPARE(saved.Interval, QStringLiteral("10 minutes"));
    QCOMPARE(saved.Multi, true);
    // Written as the box's text with CR LF line breaks and no line break added at the end.
    const QString expected = QStringLiteral("alpha\r\nbeta\u00a0gamma\r\nsoft\r\nend");
    QCOMPARE(readFile(MessagesPath()), expected.toLocal8Bit());
    QCOMPARE(loadMessages().value_or(QString()),
             QStringLiteral("alpha\nbeta\u00a0gamma\nsoft\nend"));

    // Unchecked and emptied: "0" and an empty file.
    m_form->CheckBox1->setChecked(false);
    m_form->Memo1->clear();
    m_form->Button1Click();
    QCOMPARE(loadRunSettings().Multi, false);
    QCOMPARE(readFile(MessagesPath()), QByteArray());
    QVERIFY(QFile::exists(MessagesPath()));
}

void TestMainWindow::saveKeepsTheLoginSection()
{
    writeFile(SettingsPath(), settingsText("1 minute", "0"));
    createWindows();
    m_form->ComboBox1->setCurrentIndex(2);
    m_form->Button1Click();

    const TLoginSettings login = loadLoginSettings();
    QCOMPARE(login.HostIP, QStringLiteral("10.1.2.3"));
    QCOMPARE(login.RconPort, QStringLiteral("4711"));
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("5 minutes"));
}

void TestMainWindow::failedSettingsWriteSkipsTheMessages()
{
    // A directory where the settings file should be: the write fails.
    QVERIFY(QDir(StartDir).mkdir(QStringLiteral("VaskelBellcast.ini")));
    createWindows();
    m_form->Memo1->setPlainText(QStringLiteral("not to be saved"));
    // The directory was already reported at start, as a settings file that
    // cannot be read; here only Save's report counts.
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().startsWith(QStringLiteral("Cannot read ")),
             qPrintable(m_reports.first()));
    m_reports.clear();

    QVERIFY_THROWS_EXCEPTION(VbError, m_form->Button1Click());
    QVERIFY(!QFile::exists(MessagesPath()));

    // Pressed by the user, the failure goes to the error report and the window carries on.
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().contains(QStringLiteral("VaskelBellcast.ini")),
             qPrintable(m_reports.first()));
    QVERIFY(!QFile::exists(MessagesPath()));
}

void TestMainWindow::saveIsDisabledWhileRunning()
{
    createWindows();
    QVERIFY(m_form->Button1->isEnabled());
    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    QCOMPARE(m_form->Button2->text(), QStringLiteral("Stop"));
    QVERIFY(!m_form->Button1->isEnabled());
    QVERIFY(!m_form->Settings1->isEnabled());
    QVERIFY(m_form->Info1->isEnabled());

    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    QCOMPARE(m_form->Button2->text(), QStringLiteral("Start"));
    QVERIFY(m_form->Button1->isEnabled());
    QVERIFY(m_form->Settings1->isEnabled());
    QVERIFY(!m_form->Timer1->isActive());
}

void TestMainWindow::displayLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    const QString longMessage =
        QStringLiteral("Welcome to the server - no spawn killing, no team killing, respect the "
                       "admins and have a good round");
    QTest::newRow("empty box") << QString() << QStringList();
    QTest::newRow("one line") << QStringLiteral("hello") << QStringList{QStringLiteral("hello")};
    QTest::newRow("trailing empty line not counted")
        << QStringLiteral("a\nb\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("empty line inside counted")
        << QStringLiteral("a\n\nb")
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("long message wraps") << longMessage + QStringLiteral("\nshort")
                                        << QStringList{longMessage, QStringLiteral("short")};
}

void TestMainWindow::displayLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    writeFile(SettingsPath(), settingsText("1 minute", "0"));
    createWindows();
    // The box wraps only once it has been shown.
    showAndActivate();
    m_form->Memo1->setPlainText(text);

    const QStringList display = memoDisplayLines(*m_form->Memo1);
    // A single-mode tick reads the count and the line due without the whole list.
    QCOMPARE(memoDisplayLineCount(*m_form->Memo1), display.size());
    for (qint64 index = -1; index <= display.size(); ++index)
        QCOMPARE(memoDisplayLine(*m_form->Memo1, index), memoLineAt(display, index));
    if (text.startsWith(QStringLiteral("Welcome"))) {
        // Several display lines that together give the message back, each fitting the box.
        QVERIFY2(display.size() >= 3, qPrintable(display.join(u'|')));
        QCOMPARE(display.last(), lines.last());
        QCOMPARE(display.mid(0, display.size() - 1).join(QString()), lines.first());
        const QFontMetrics metrics(m_form->Memo1->font());
        for (const QString& line : display)
            QVERIFY(metrics.horizontalAdvance(line.trimmed()) <= m_form->Memo1->width());
        // Many more lines bring no scroll bar that would change the wrapping.
        m_form->Memo1->setPlainText(text + QStringLiteral("\nx").repeated(30));
        QCOMPARE(memoDisplayLines(*m_form->Memo1).mid(0, display.size()), display);
    } else {
        QCOMPARE(display, lines);
    }
}

void TestMainWindow::bannerOpensTheProgrammersPage()
{
    createWindows();
    QCOMPARE(m_form->Image2->toolTip(), WebAddresses::programmerPage().toString());
    QCOMPARE(m_form->Image2->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(m_form->Image2, Qt::LeftButton);
    QCOMPARE(m_opened, QList<QUrl>{WebAddresses::programmerPage()});
    // A right click does nothing.
    QTest::mouseClick(m_form->Image2, Qt::RightButton);
    QCOMPARE(m_opened.size(), 1);
}

void TestMainWindow::controlsSitAtTheirPlaces_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");

    QTest::newRow("Image1") << "Image1" << QRect(0, 0, 380, 240) << QString();
    QTest::newRow("Label1") << "Label1" << QRect(16, 0, 91, 13) << "Auto-Messages:";
    QTest::newRow("Memo1") << "Memo1" << QRect(15, 16, 350, 100) << QString();
    QTest::newRow("Label2") << "Label2" << QRect(43, 124, 83, 13) << "Time-Interval:";
    QTest::newRow("ComboBox1") << "ComboBox1" << QRect(131, 120, 80, 21) << QString();
    QTest::newRow("CheckBox1") << "CheckBox1" << QRect(240, 122, 97, 17) << "Multi-Bellcast";
    QTest::newRow("Button1") << "Button1" << QRect(112, 146, 75, 25) << "Save";
    QTest::newRow("Button2") << "Button2" << QRect(192, 146, 75, 25) << "Start";
    QTest::newRow("Image2") << "Image2" << QRect(69, 176, 243, 60) << QString();
}

void TestMainWindow::controlsSitAtTheirPlaces()
{
    QFETCH(QString, control);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    createWindows();
    const std::map<QString, QWidget*> controls{
        {"Image1", m_form->Image1},       {"Label1", m_form->Label1},
        {"Memo1", m_form->Memo1},         {"Label2", m_form->Label2},
        {"ComboBox1", m_form->ComboBox1}, {"CheckBox1", m_form->CheckBox1},
        {"Button1", m_form->Button1},     {"Button2", m_form->Button2},
        {"Image2", m_form->Image2}};
    QWidget* widget = controls.at(control);

    QCOMPARE(widget->geometry(), place);
    QCOMPARE(widget->parentWidget(), m_form->centralWidget());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
        if (text.isEmpty()) {
            // Pictures: the artwork, at the control's size.
            QVERIFY(!label->pixmap().isNull());
            QCOMPARE(label->pixmap().deviceIndependentSize().toSize(), place.size());
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QCOMPARE(button->text(), text);
    }
    if (control.startsWith(u"Label") || control == u"CheckBox1") {
        // Silver text straight on the background picture.
        QCOMPARE(widget->palette().color(QPalette::WindowText), QColor(0xc0, 0xc0, 0xc0));
        QVERIFY(!widget->autoFillBackground());
        QCOMPARE(widget->font().pixelSize(), 11);
        QCOMPARE(widget->font().families().value(0), QStringLiteral("Verdana"));
    }
}

void TestMainWindow::windowLook()
{
    writeFile(SettingsPath(), settingsText("1 minute", "0"));
    createWindows();
    showAndActivate();
    QCOMPARE(m_form->windowTitle(),
             QStringLiteral("Vaskel-Bellcast - Version 0.2 for Battlefield 2"));
    QCOMPARE(m_form->centralWidget()->size(), QSize(380, 240));
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QCOMPARE(m_form->height(), 240 + m_form->menuBar()->height());
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_form->windowIcon().isNull());
    QCOMPARE(m_form->font().pixelSize(), 11);

    const QList<QAction*> menu = m_form->menuBar()->actions();
    QCOMPARE(menu, (QList<QAction*>{m_form->Settings1, m_form->Info1}));
    QCOMPARE(m_form->Settings1->text(), QStringLiteral("Settings"));
    QCOMPARE(m_form->Info1->text(), QStringLiteral("Info"));
    QVERIFY(!m_form->Settings1->menu());

    QCOMPARE(m_form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(m_form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(m_form->Memo1->palette().color(QPalette::Base), QColor(0xc0, 0xc0, 0xc0));
    QCOMPARE(m_form->Memo1->font().pixelSize(), 11);

    QVERIFY(!m_form->ComboBox1->isEditable());
    QStringList items;
    for (int i = 0; i < m_form->ComboBox1->count(); ++i)
        items.append(m_form->ComboBox1->itemText(i));
    QCOMPARE(items,
             (QStringList{"1 minute", "3 minutes", "5 minutes", "10 minutes", "15 minutes"}));
    // The longest label fits the 80-pixel choice with whatever font stands in.
    const QFontMetrics metrics(m_form->ComboBox1->font());
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("10 minutes")) <= 55);

    // Centred on the screen.
    const QRect screen = m_form->screen()->availableGeometry();
    QVERIFY(qAbs(m_form->geometry().center().x() - screen.center().x()) <= 2);
}

void TestMainWindow::tabOrder()
{
    writeFile(SettingsPath(), settingsText("1 minute", "0"));
    createWindows();
    showAndActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->Memo1->setFocus();
    const QList<QWidget*> order{m_form->ComboBox1, m_form->Button1, m_form->Button2,
                                m_form->CheckBox1, m_form->Memo1};
    for (QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    // Tab in the message box moves on instead of typing a tab.
    QCOMPARE(m_form->Memo1->toPlainText(), QString());
}

VB_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
