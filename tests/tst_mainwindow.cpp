// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's look: controls, menu, the banner, the tab order, and the
// menu bar reached from the keyboard.

#include "MainWindowFixture.h"
#include "TestMain.h"
#include "Unit1.h"
#include "WebAddresses.h"
#include "settings/Paths.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <map>

// Builds the main window through the inherited fixture and checks it by reading widget properties
// and by sending mouse and key events. The fixture's m_form and m_browser carry the state between
// steps, and m_form's controls are read only after createWindows(). Tests that depend on layout,
// focus or popups also write a settings file first and then call show(). Dialogs opened by a click
// or key are handled by a ModalCloser that is set up before the event is sent.
class TestMainWindow final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and before each data row, so every row starts
    // with a fresh fixture.
    void init() { setUpMainWindow(); }
    // Runs after a failed check too, so a test may return early without tidying up.
    void cleanup() { tearDownMainWindow(); }

    void bannerOpensTheProgrammersPage();
    void bannerWithoutABrowserNamesTheAddress();
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void windowLook();
    void intervalRowsAtTheDesignsHeight();
    void tabOrder();
    void menusFromTheKeyboard_data();
    void menusFromTheKeyboard();
    void menuBarHighlightShowsAndEscapeLeaves();

private:
    void showWithFocusInTheList();
};

void TestMainWindow::bannerOpensTheProgrammersPage()
{
    createWindows();
    QCOMPARE(m_form->Image2->toolTip(), WebAddresses::programmerPage().toString());
    QCOMPARE(m_form->Image2->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(m_form->Image2, Qt::LeftButton);
    // Comparing the whole list proves that one click opened exactly one page, not merely that the
    // page is among those opened.
    QCOMPARE(m_browser->opened, QList<QUrl>{WebAddresses::programmerPage()});
    // A right click does nothing.
    QTest::mouseClick(m_form->Image2, Qt::RightButton);
    QCOMPARE(m_browser->opened.size(), 1);
}

void TestMainWindow::bannerWithoutABrowserNamesTheAddress()
{
    // init() has already set up a fixture; it is taken down and built again with message box
    // recording off, so that a QMessageBox opens for the closer below to inspect.
    tearDownMainWindow();
    setUpMainWindow({.recordMessageBoxes = false});
    m_browser->browserInstalled = false;
    writeBytes(SettingsPath(), settingsFileText("1 minute", "0"));
    createWindows();
    QVERIFY(show());

    const QString address = WebAddresses::programmerPage().toString();
    QString text;
    QString caption;
    QString selected;
    bool noIcon = false;
    // The closer has to exist before the click, since the results are compared right after it with
    // no wait. The values are copied out here and compared later, because a failed QCOMPARE inside
    // the lambda would return only from the lambda.
    const ModalCloser closer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        text = box->text();
        caption = box->windowTitle();
        // The size test comes before constFirst(), which must not be called on an empty list.
        noIcon = box->icon() == QMessageBox::NoIcon && box->buttons().size() == 1 &&
                 box->buttons().constFirst()->icon().isNull();
        // The address can be selected, so it can be copied into a browser by hand.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // Looks up the text label by the object name Qt gives it. If the label is missing or not
        // selectable, selected stays empty and the last comparison fails. The introduction has 36
        // characters and two line ends, so the selection starts at index 38.
        if (label && label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse)) {
            label->setSelection(int(label->text().indexOf(address)), int(address.size()));
            selected = label->selectedText();
        }
    });
    QTest::mouseClick(m_form->Image2, Qt::LeftButton);

    // The browser was asked once before the box came up.
    QCOMPARE(m_browser->opened, QList<QUrl>{WebAddresses::programmerPage()});
    QCOMPARE(closer.titles, QStringList{m_form->windowTitle()});
    QCOMPARE(text, QStringLiteral("No web browser could open this page:\n\n") + address);
    QCOMPARE(caption, m_form->windowTitle());
    QVERIFY(noIcon);
    QCOMPARE(selected, address);
}

// Places are x, y, width and height within the central widget. An empty text marks a picture for
// the label rows; for Memo1 and ComboBox1 it is not compared, as they are neither labels nor
// buttons.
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
    // Filled after createWindows(), because the pointers come from the form. A row naming a
    // control not listed here makes at() throw instead of yielding a null widget.
    const std::map<QString, QWidget*> controls{
        {"Image1", m_form->Image1},       {"Label1", m_form->Label1},
        {"Memo1", m_form->Memo1},         {"Label2", m_form->Label2},
        {"ComboBox1", m_form->ComboBox1}, {"CheckBox1", m_form->CheckBox1},
        {"Button1", m_form->Button1},     {"Button2", m_form->Button2},
        {"Image2", m_form->Image2}};
    QWidget* widget = controls.at(control);

    QCOMPARE(widget->geometry(), place);
    // geometry() is relative to the parent, so the place above means something only with this
    // parent.
    QCOMPARE(widget->parentWidget(), m_form->centralWidget());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
        if (text.isEmpty()) {
            // Pictures: the artwork, at the control's size.
            QVERIFY(!label->pixmap().isNull());
            // The size is divided by the pixmap's pixel ratio: 760x480 pixels at ratio 2 count as
            // 380x240.
            QCOMPARE(label->pixmap().deviceIndependentSize().toSize(), place.size());
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QCOMPARE(button->text(), text);
    }
    // Matches Label1, Label2 and CheckBox1; the Image controls are labels by type but not by name.
    if (control.startsWith(u"Label") || control == u"CheckBox1") {
        // Silver text straight on the background picture.
        QCOMPARE(widget->palette().color(QPalette::WindowText), QColor(0xc0, 0xc0, 0xc0));
        QVERIFY(!widget->autoFillBackground());
        QCOMPARE(widget->font().pixelSize(), 11);
        // This is the family asked for, not the font the system found for it. value(0) gives an
        // empty string when no family is set, so the comparison fails without an index error.
        QCOMPARE(widget->font().families().value(0), QStringLiteral("Verdana"));
    }
}

void TestMainWindow::windowLook()
{
    writeBytes(SettingsPath(), settingsFileText("1 minute", "0"));
    createWindows();
    QVERIFY(show());
    QCOMPARE(m_form->windowTitle(),
             QStringLiteral("Vaskel-Bellcast - Version 0.2 for Battlefield 2"));
    QCOMPARE(m_form->centralWidget()->size(), QSize(380, 240));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    // The menu bar adds its height on top of the 240 pixels, so the controls keep their places
    // whatever the bar's height is.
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
    // Settings1 has no submenu, so choosing it triggers the action directly.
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
    // 55 of the 80 pixels leave 25 for the frame and the arrow.
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("10 minutes")) <= 55);

    // Centred on the screen.
    const QRect screen = m_form->screen()->availableGeometry();
    // Only the horizontal centre is compared; the two pixels allow for the rounding in
    // QRect::center().
    QVERIFY(qAbs(m_form->geometry().center().x() - screen.center().x()) <= 2);
}

void TestMainWindow::intervalRowsAtTheDesignsHeight()
{
    writeBytes(SettingsPath(), settingsFileText("1 minute", "0"));
    createWindows();
    QVERIFY(show());
    QComboBox* box = m_form->ComboBox1;
    QAbstractItemView* rows = box->view();
    // The row heights are checked as hints first, then as laid out once the popup is open.
    for (int row = 0; row < box->count(); ++row)
        QCOMPARE(rows->sizeHintForRow(row), 13);

    box->showPopup();
    QTRY_VERIFY(rows->isVisible());
    for (int row = 0; row < box->count(); ++row) {
        const QRect place = rows->visualRect(rows->model()->index(row, 0));
        QCOMPARE(place.height(), 13);
        // Measured from the first row, so an offset of the whole list does not matter: the five
        // rows start 0, 13, 26, 39 and 52 pixels below it, and 65 pixels show them all.
        QCOMPARE(place.top(), rows->visualRect(rows->model()->index(0, 0)).top() + 13 * row);
    }
    // Every row is in sight: the list does not scroll.
    QVERIFY(rows->viewport()->height() >= 13 * box->count());
    box->hidePopup();
}

void TestMainWindow::tabOrder()
{
    writeBytes(SettingsPath(), settingsFileText("1 minute", "0"));
    createWindows();
    QVERIFY(show());
    // Without an active window QApplication::focusWidget() is null, and the key clicks below would
    // have no target.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->Memo1->setFocus();
    // The order is a full circle that begins and ends at Memo1. CheckBox1 comes after both
    // buttons, although it sits above them in the window.
    const QList<QWidget*> order{m_form->ComboBox1, m_form->Button1, m_form->Button2,
                                m_form->CheckBox1, m_form->Memo1};
    for (QWidget* expected : order) {
        // Each Tab goes to the widget that has the focus at that moment, as a real key press
        // would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    // Tab in the message box moves on instead of typing a tab.
    QCOMPARE(m_form->Memo1->toPlainText(), QString());
}

// Common start of the keyboard tests: an active window with the focus in Memo1, so that a later
// return of the focus can be told from its never having been anywhere else.
void TestMainWindow::showWithFocusInTheList()
{
    writeBytes(SettingsPath(), settingsFileText("1 minute", "0"));
    createWindows();
    QVERIFY(show());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->Memo1->setFocus();
}

void TestMainWindow::menusFromTheKeyboard_data()
{
    // Keys travel as int, and the rows cast them, because a value streamed into a row must have
    // exactly its column's type.
    QTest::addColumn<int>("key"); // what takes the keyboard to the menu bar
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QString>("opened"); // the caption of the dialog Enter opens

    const int right = Qt::Key_Right;
    const int left = Qt::Key_Left;
    const QString settings = QStringLiteral("Vaskel-Bellcast - Settings");
    const QString info = QStringLiteral("Vaskel-Bellcast - Info");
    QTest::newRow("Alt, Enter") << int(Qt::Key_Alt) << QList<int>{} << settings;
    QTest::newRow("Alt, Right, Enter") << int(Qt::Key_Alt) << QList<int>{right} << info;
    QTest::newRow("Alt, Right, Left, Enter")
        << int(Qt::Key_Alt) << QList<int>{right, left} << settings;
    QTest::newRow("F10, Enter") << int(Qt::Key_F10) << QList<int>{} << settings;
    QTest::newRow("F10, Right, Enter") << int(Qt::Key_F10) << QList<int>{right} << info;
}

void TestMainWindow::menusFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(QList<int>, moves);
    QFETCH(QString, opened);
    showWithFocusInTheList();
    QMenuBar* bar = m_form->menuBar();

    // Alt is sent with its own modifier set.
    QTest::keyClick(m_form->Memo1, Qt::Key(key),
                    key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), bar);
    QCOMPARE(bar->activeAction(), m_form->Settings1);
    // The moves go to the bar, which now has the focus. With right and then left the highlight
    // goes to Info1 and back to Settings1.
    for (int move : moves)
        QTest::keyClick(bar, Qt::Key(move));
    // The expected item is derived from the caption's ending, so a row needs no extra column for
    // it.
    QCOMPARE(bar->activeAction(),
             opened.endsWith(QLatin1String("Info")) ? m_form->Info1 : m_form->Settings1);
    {
        // The block ends the closer's life before the window is activated again.
        const ModalCloser closer;
        QTest::keyClick(bar, Qt::Key_Return);
        QCOMPARE(closer.titles, QStringList{opened});
    }
    // The keyboard is back in the list once the window is active again (here
    // no window manager makes it so), and nothing was typed into it.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Retried, because the focus may come back only after further events are processed.
    QTRY_COMPARE(QApplication::focusWidget(), m_form->Memo1);
    // An exact match with the typed word also shows that the earlier keys left no characters in
    // the list.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    QCOMPARE(m_form->Memo1->toPlainText(), QStringLiteral("typed"));
    // Reaching the menu by keyboard must leave the captions as they were.
    QCOMPARE(m_form->Settings1->text(), QStringLiteral("Settings"));
    QCOMPARE(m_form->Info1->text(), QStringLiteral("Info"));
}

void TestMainWindow::menuBarHighlightShowsAndEscapeLeaves()
{
    showWithFocusInTheList();
    QMenuBar* bar = m_form->menuBar();
    // Only the item's own rectangle is grabbed, and before the key press, so a differing image can
    // come from nothing but this item.
    const QRect item = bar->actionGeometry(m_form->Settings1);
    const QImage before = bar->grab(item).toImage();

    QTest::keyClick(m_form->Memo1, Qt::Key_F10);
    QCOMPARE(bar->activeAction(), m_form->Settings1);
    // The item reached from the keyboard is drawn highlighted.
    QVERIFY(bar->grab(item).toImage() != before);

    QTest::keyClick(bar, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), m_form->Memo1);
    QCOMPARE(bar->activeAction(), nullptr);
    // An identical image means that no trace of the highlight stays behind.
    QCOMPARE(bar->grab(item).toImage(), before);

    // Alt, and Alt again, goes back too.
    QTest::keyClick(m_form->Memo1, Qt::Key_Alt, Qt::AltModifier);
    // Confirms that the first Alt reached the bar; otherwise the focus check after the second
    // would pass without any move.
    QCOMPARE(QApplication::focusWidget(), bar);
    QTest::keyClick(bar, Qt::Key_Alt, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), m_form->Memo1);
    // None of these keys may hide or close the window itself.
    QVERIFY(m_form->isVisible());
}

VB_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
