// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DialogTestHelpers.h"
#include "GuiSeams.h"
#include "MessageBoxRecorder.h"
#include "TestMain.h"
#include "Unit3.h"
#include "WebAddresses.h"
#include "gui/Browser.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <optional>

// Shows TForm3, the info dialog, and checks its fixed layout, the pages its pictures and credit
// lines open, the keys that close it, and that timers run on meanwhile. showModally() returns only
// once the dialog has closed, so each case that calls it first arranges what will happen while it
// is open, through a WhenModal or a timer, and checks the outcome afterwards. init() gives every
// case and data row a fresh BrowserRecorder, against which the opened addresses are compared.
class TestInfoDialog final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void looksAsDesigned();
    void clickOpensWebPage_data();
    void clickOpensWebPage();
    void linkWithoutABrowserNamesTheAddress();
    void keysClose_data();
    void keysClose();
    void timerKeepsFiringWhileOpen();

private:
    // Optional because one test object serves all cases, while the recorder has to begin and end
    // with each of them.
    std::optional<BrowserRecorder> m_browser;
};

void TestInfoDialog::init()
{
    m_browser.emplace();
}

// Runs after a failed case too, so a recorder never outlasts its case.
void TestInfoDialog::cleanup()
{
    m_browser.reset();
}

void TestInfoDialog::looksAsDesigned()
{
    TForm3 dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Vaskel-Bellcast - Info"));
    // Equal minimum and maximum sizes keep the user from resizing the dialog.
    QCOMPARE(dialog.minimumSize(), QSize(400, 280));
    QCOMPARE(dialog.maximumSize(), QSize(400, 280));
    QVERIFY(
        !(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(dialog.findChildren<QPushButton*>().isEmpty());

    struct Expected
    {
        QLabel* control;
        QRect geometry;
        bool link;
    };
    // Image3 fills the whole 400 x 280 area and is the only one that is no link. The pictures keep
    // equal margins: Image1 starts at 16, and Image2 ends at 184 + 200 = 384, 16 short of the
    // right edge.
    const Expected controls[] = {
        {dialog.Image3, {0, 0, 400, 280}, false},   {dialog.Image1, {16, 16, 149, 198}, true},
        {dialog.Image2, {184, 16, 200, 198}, true}, {dialog.Label1, {86, 232, 227, 13}, true},
        {dialog.Label2, {86, 256, 227, 13}, true},
    };
    for (const Expected& expected : controls) {
        // Ends the case on a null label before the next lines dereference it.
        QVERIFY(expected.control);
        QCOMPARE(expected.control->geometry(), expected.geometry);
        QCOMPARE(expected.control->cursor().shape(),
                 expected.link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // The background lies under everything else.
    QCOMPARE(dialog.children().constFirst(), dialog.Image3);

    QCOMPARE(dialog.Image1->toolTip(), WebAddresses::groupPage().toString());
    QCOMPARE(dialog.Image2->toolTip(), WebAddresses::programmerPage().toString());
    QVERIFY(!dialog.Label1->text().isEmpty());
    QVERIFY(!dialog.Label2->text().isEmpty());
    // pixelSize() gives -1 for a font set in points, so this also requires a size set in pixels.
    QCOMPARE(dialog.Label1->font().pixelSize(), 11);
}

void TestInfoDialog::clickOpensWebPage_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<Qt::MouseButton>("button");
    // A list, so that a page opened twice fails as well as one not opened.
    QTest::addColumn<QList<QUrl>>("opened");

    const QList<QUrl> group{WebAddresses::groupPage()};
    const QList<QUrl> programmer{WebAddresses::programmerPage()};
    // Pictures and credits pair up crosswise: Image1 with Label2, Image2 with Label1.
    QTest::newRow("group picture") << "Image1" << Qt::LeftButton << group;
    QTest::newRow("programmer picture") << "Image2" << Qt::LeftButton << programmer;
    QTest::newRow("programmer credit") << "Label1" << Qt::LeftButton << programmer;
    QTest::newRow("group credit") << "Label2" << Qt::LeftButton << group;
    QTest::newRow("right button") << "Image1" << Qt::RightButton << QList<QUrl>{};
    QTest::newRow("background") << "Image3" << Qt::LeftButton << QList<QUrl>{};
}

void TestInfoDialog::clickOpensWebPage()
{
    QFETCH(QString, link);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QList<QUrl>, opened);

    TForm3 dialog;
    // The rows exist before any dialog does, so they name a label and this dialog's pointer is
    // looked up here.
    const QHash<QString, QLabel*> links{{"Image1", dialog.Image1},
                                        {"Image2", dialog.Image2},
                                        {"Image3", dialog.Image3},
                                        {"Label1", dialog.Label1},
                                        {"Label2", dialog.Label2}};
    QLabel* target = links.value(link);
    QVERIFY(target);

    // Clicked while the dialog runs modally, the way the user sees it.
    const WhenModal clickThenClose(&dialog, [&] {
        // A point away from the middle, where a credit line's text may not reach.
        QTest::mouseClick(target, button, {}, QPoint(3, 3));
        clickCloseBox(&dialog);
    });
    dialog.showModally();

    // Rows that expect an empty list would also pass if no click had been made.
    QVERIFY(clickThenClose.acted());
    QVERIFY(!clickThenClose.leftOpen());
    QCOMPARE(m_browser->opened, opened);
}

void TestInfoDialog::linkWithoutABrowserNamesTheAddress()
{
    // Has to be set before the click; the attempt is still recorded in opened.
    m_browser->browserInstalled = false;
    const MessageBoxRecorder boxes;
    TForm3 dialog;
    const WhenModal clickThenClose(&dialog, [&] {
        QTest::mouseClick(dialog.Label2, Qt::LeftButton, {}, QPoint(3, 3));
        clickCloseBox(&dialog);
    });
    dialog.showModally();

    QVERIFY(!clickThenClose.leftOpen());
    QCOMPARE(m_browser->opened, QList<QUrl>{WebAddresses::groupPage()});
    QCOMPARE(boxes.texts, QStringList{Browser::notOpenedText(WebAddresses::groupPage())});
    // The comparison above uses notOpenedText() on both sides of the matter, so the address itself
    // is checked here.
    QVERIFY(boxes.texts.constFirst().endsWith(WebAddresses::groupPage().toString()));
}

void TestInfoDialog::keysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");

    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << false;
}

void TestInfoDialog::keysClose()
{
    QFETCH(int, key);
    QFETCH(bool, keypad);

    TForm3 dialog;
    const WhenModal pressKey(&dialog, [&] {
        // Nothing else closes the dialog here, so the key alone must do it.
        QTest::keyClick(&dialog, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
    });
    dialog.showModally();

    QVERIFY(pressKey.acted());
    QVERIFY(!pressKey.leftOpen());
    QVERIFY(m_browser->opened.isEmpty());
}

void TestInfoDialog::timerKeepsFiringWhileOpen()
{
    // Stands for the broadcast timer: the dialog must not stall a run.
    TForm3 dialog;
    int ticksWhileOpen = 0;
    QTimer broadcastTimer;
    broadcastTimer.setInterval(10);
    connect(&broadcastTimer, &QTimer::timeout, &dialog, [&] {
        // Counts only while the dialog is the active modal widget, and the third tick closes it,
        // so the count stays at 3.
        if (QApplication::activeModalWidget() == &dialog && ++ticksWhileOpen == 3)
            clickCloseBox(&dialog);
    });
    broadcastTimer.start();
    bool gaveUp = false;
    // Ends a dialog whose ticks never come, so the case fails after 20 seconds instead of hanging.
    QTimer::singleShot(20000, &dialog, [&] {
        gaveUp = true;
        dialog.reject();
    });

    dialog.showModally();

    QVERIFY(!gaveUp);
    QCOMPARE(ticksWhileOpen, 3);
}

VB_TEST_MAIN(TestInfoDialog)
#include "tst_infodialog.moc"
