// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The console control events of Windows, delivered as the system delivers
// them: a thread of their own at kernelbase's CtrlRoutine, which calls the
// process's handlers while it holds the console's lock. Each asks for the
// program's one stop and is taken by the program's handler, never by the
// system's default one (which ends the process on the spot). On a close, the
// handler holds on so that the clean stop can run, and the main thread must
// be able to end meanwhile: the system ends the process when the handler
// returns, with 0xC000013A instead of the program's own status.

#include "CoreSeams.h"
#include "headless/StopSignals.h"
#include "system/StopRequest.h"

#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <optional>
#include <windows.h>

namespace {

// Reached only when no handler before it took the event: the program's
// handler is installed after it, so it is asked first.
std::atomic<bool> fallThrough{false};

BOOL WINAPI lastHandler(DWORD /*event*/)
{
    fallThrough = true;
    return TRUE;
}

using CtrlRoutine = DWORD(WINAPI*)(void*);

std::optional<CtrlRoutine> systemDispatcher()
{
    for (const wchar_t* dll : {L"kernelbase.dll", L"kernel32.dll"}) {
        if (const HMODULE module = GetModuleHandleW(dll)) {
            if (const FARPROC routine = GetProcAddress(module, "CtrlRoutine"))
                return reinterpret_cast<CtrlRoutine>(reinterpret_cast<void*>(routine));
        }
    }
    return std::nullopt;
}

// The event delivered as the system delivers it; the thread that runs the handlers.
HANDLE deliver(CtrlRoutine routine, DWORD event)
{
    return CreateThread(nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(routine),
                        reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0, nullptr);
}

bool waitForStopRequest(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!StopRequest::requested() && waited.elapsed() < ms)
        Sleep(10);
    return StopRequest::requested();
}

} // namespace

class TestConsoleEvents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ctrlCAndBreakAskForTheStop_data();
    void ctrlCAndBreakAskForTheStop();
    void closeLetsTheMainThreadEndWhileTheHandlerHoldsOn();
    void cleanup();

private:
    CtrlRoutine m_dispatcher = nullptr;
};

void TestConsoleEvents::initTestCase()
{
    const std::optional<CtrlRoutine> dispatcher = systemDispatcher();
    if (!dispatcher)
        QSKIP("this system exports no CtrlRoutine to deliver console events with");
    m_dispatcher = *dispatcher;
    QVERIFY(SetConsoleCtrlHandler(lastHandler, TRUE));
}

void TestConsoleEvents::cleanup()
{
    StopRequest::clearForTests();
    fallThrough = false;
}

void TestConsoleEvents::ctrlCAndBreakAskForTheStop_data()
{
    QTest::addColumn<int>("event");
    QTest::newRow("Ctrl+C") << int(CTRL_C_EVENT);
    QTest::newRow("Ctrl+Break") << int(CTRL_BREAK_EVENT);
}

void TestConsoleEvents::ctrlCAndBreakAskForTheStop()
{
    QFETCH(int, event);
    const StopSignals signalsIn;
    const HANDLE handler = deliver(m_dispatcher, DWORD(event));
    QVERIFY(handler);
    // Asked at once, and the handler returns at once: the run stops itself.
    QCOMPARE(WaitForSingleObject(handler, 2000), WAIT_OBJECT_0);
    CloseHandle(handler);
    QVERIFY(StopRequest::requested());
    QVERIFY(!fallThrough);
}

void TestConsoleEvents::closeLetsTheMainThreadEndWhileTheHandlerHoldsOn()
{
    std::optional<StopSignals> signalsIn(std::in_place);
    const HANDLE handler = deliver(m_dispatcher, CTRL_CLOSE_EVENT);
    QVERIFY(handler);
    QVERIFY(waitForStopRequest(2000));

    // The clean stop is over: the main thread leaves, with the handler still
    // holding the console's lock.
    QElapsedTimer leaving;
    leaving.start();
    signalsIn.reset();
    const qint64 leftAfterMs = leaving.elapsed();
    const bool handlerStillHoldsOn = WaitForSingleObject(handler, 0) == WAIT_TIMEOUT;

    // The handler gives up by itself a little before the system's five seconds.
    QCOMPARE(WaitForSingleObject(handler, 10000), WAIT_OBJECT_0);
    CloseHandle(handler);
    QVERIFY2(leftAfterMs < 1000,
             qPrintable(
                 QStringLiteral("the main thread waited %1 ms for the handler").arg(leftAfterMs)));
    QVERIFY(handlerStillHoldsOn);
    QVERIFY(!fallThrough);

    // The handler stays after its StopSignals: an event on the way out still
    // asks for the stop instead of ending the process on the spot.
    StopRequest::clearForTests();
    const HANDLE next = deliver(m_dispatcher, CTRL_C_EVENT);
    QVERIFY(next);
    QCOMPARE(WaitForSingleObject(next, 2000), WAIT_OBJECT_0);
    CloseHandle(next);
    QVERIFY(StopRequest::requested());
    QVERIFY(!fallThrough);
}

QTEST_GUILESS_MAIN(TestConsoleEvents)
#include "tst_consoleevents.moc"
