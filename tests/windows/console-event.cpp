// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A console window for the Windows smoke run, as cmd.exe is one for a user:
//   console-event.exe ctrl-c|ctrl-break|close GO-FILE PROGRAM [ARGUMENTS...]
// starts PROGRAM on a console of its own, waits until GO-FILE exists, delivers
// the event and waits for PROGRAM. Wine 8 delivers only Ctrl+C, so the others
// start, as Windows does, a thread in PROGRAM at kernelbase's CtrlRoutine (the
// same address in every process; no process group, where Wine drops them all);
// see tests/windows/README.md. Exit status PROGRAM's; 124 it did not end within
// 30 s, 125 the event was not delivered, 126 it did not start, 2 a usage error.
// Plain Win32, no Qt: it has to work where the program under test does not.

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>
#include <windows.h>
// psapi.h needs windows.h before it.
#include <psapi.h>

namespace {

enum class Event
{
    CtrlC,
    CtrlBreak,
    Close
};

constexpr DWORD CloseGraceMs = 5000;
constexpr DWORD EndWaitMs = 30000;
constexpr DWORD ControlCExit = 0xC000013A; // STATUS_CONTROL_C_EXIT

const ULONGLONG startedAt = GetTickCount64();

// One line of what happened, with the milliseconds since this program started.
void say(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fprintf(stdout, "console-event: %6llu ms: ", GetTickCount64() - startedAt);
    std::vfprintf(stdout, format, args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    va_end(args);
}

// One argument as the C runtime of the started program splits it again.
std::wstring quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: doubled there, the quote escaped.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

// This program stays when the event reaches every process on the console.
BOOL WINAPI keepRunning(DWORD event)
{
    say("the event (%lu) reached this console's own process too", event);
    return TRUE;
}

// PROGRAM's kernelbase.dll, when it is loaded where this process has its own.
bool sameKernelBase(HANDLE process, HMODULE own)
{
    HMODULE modules[512];
    DWORD bytes = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &bytes))
        return false;
    for (DWORD i = 0; i < bytes / sizeof(HMODULE); ++i) {
        wchar_t name[MAX_PATH];
        if (GetModuleBaseNameW(process, modules[i], name, MAX_PATH) &&
            _wcsicmp(name, L"kernelbase.dll") == 0)
            return modules[i] == own;
    }
    return false;
}

// The system's delivery of a console control event: a new thread in the
// process at CtrlRoutine. Returns that thread, or nullptr.
HANDLE deliverAsTheSystemDoes(HANDLE process, DWORD event)
{
    const HMODULE kernelBase = GetModuleHandleW(L"kernelbase.dll");
    const FARPROC routine = kernelBase ? GetProcAddress(kernelBase, "CtrlRoutine") : nullptr;
    if (!routine) {
        say("no CtrlRoutine in this system's kernelbase.dll");
        return nullptr;
    }
    if (!sameKernelBase(process, kernelBase)) {
        say("the program's kernelbase.dll is not where this process has its own");
        return nullptr;
    }
    HANDLE thread = CreateRemoteThread(
        process, nullptr, 0,
        reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(routine)),
        reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0, nullptr);
    if (!thread)
        say("CreateRemoteThread failed: error %lu", GetLastError());
    return thread;
}

bool ended(HANDLE process, DWORD waitMs)
{
    return WaitForSingleObject(process, waitMs) == WAIT_OBJECT_0;
}

int exitStatus(HANDLE process)
{
    DWORD status = 0;
    GetExitCodeProcess(process, &status);
    say("the program ended with status %lu (0x%08lX)", status, status);
    return static_cast<int>(status);
}

// After a close, Windows ends the process as soon as a handler returns, or
// when the grace time is over. The thread that ran the handlers also ends
// when the program exits by itself meanwhile (ExitProcess ends every other
// thread first, then unloads the DLLs); that is no return from a handler, and
// the program is left to finish. CtrlRoutine ends with 1 when a handler took
// the event; a thread ended by the program's exit carries its exit status.
bool endAfterClose(HANDLE process, HANDLE handler)
{
    const ULONGLONG deadline = GetTickCount64() + CloseGraceMs;
    const HANDLE both[] = {process, handler};
    const DWORD first = WaitForMultipleObjects(2, both, FALSE, CloseGraceMs);
    if (first == WAIT_OBJECT_0)
        return true;
    if (first == WAIT_OBJECT_0 + 1) {
        DWORD code = 0;
        GetExitCodeThread(handler, &code);
        if (code == 1 && !ended(process, 0)) {
            say("the handler returned: ending the program as Windows does");
            TerminateProcess(process, ControlCExit);
            return ended(process, INFINITE);
        }
        const ULONGLONG now = GetTickCount64();
        if (ended(process, now < deadline ? static_cast<DWORD>(deadline - now) : 0))
            return true;
    }
    say("the grace time is over: ending the program as Windows does");
    TerminateProcess(process, ControlCExit);
    return ended(process, INFINITE);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring name = argc > 1 ? argv[1] : L"";
    Event event = Event::CtrlC;
    if (name == L"ctrl-c") {
        event = Event::CtrlC;
    } else if (name == L"ctrl-break") {
        event = Event::CtrlBreak;
    } else if (name == L"close") {
        event = Event::Close;
    } else {
        argc = 0;
    }
    if (argc < 4) {
        std::fputs("usage: console-event.exe ctrl-c|ctrl-break|close GO-FILE PROGRAM [ARGS...]\n",
                   stderr);
        return 2;
    }
    const wchar_t* goFile = argv[2];
    std::wstring commandLine;
    for (int i = 3; i < argc; ++i)
        commandLine += (i > 3 ? L" " : L"") + quoted(argv[i]);

    // Started without a terminal, Wine gives a console program a stand-in that
    // carries no events (GenerateConsoleCtrlEvent fails on it with
    // ERROR_INVALID_ACCESS); a console made here is a real one (with no window
    // when there is no display). The standard handles stay the files they are.
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();
    if (!AllocConsole()) {
        say("AllocConsole failed: error %lu", GetLastError());
        return 125;
    }
    SetStdHandle(STD_INPUT_HANDLE, in);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    SetStdHandle(STD_ERROR_HANDLE, err);
    SetConsoleCtrlHandler(keepRunning, TRUE);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        say("cannot start the program: error %lu", GetLastError());
        return 126;
    }
    CloseHandle(process.hThread);
    say("started process %lu", process.dwProcessId);

    while (GetFileAttributesW(goFile) == INVALID_FILE_ATTRIBUTES) {
        if (ended(process.hProcess, 50)) {
            say("the program ended before the event");
            return exitStatus(process.hProcess);
        }
    }

    if (event == Event::CtrlC) {
        if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
            say("GenerateConsoleCtrlEvent failed: error %lu", GetLastError());
            TerminateProcess(process.hProcess, 125);
            return 125;
        }
        say("sent ctrl-c");
    } else {
        const DWORD code = event == Event::CtrlBreak ? CTRL_BREAK_EVENT : CTRL_CLOSE_EVENT;
        const HANDLE handler = deliverAsTheSystemDoes(process.hProcess, code);
        if (!handler) {
            TerminateProcess(process.hProcess, 125);
            return 125;
        }
        say("delivered %ls", name.c_str());
        if (event == Event::Close && !endAfterClose(process.hProcess, handler))
            return 125;
        CloseHandle(handler);
    }

    if (!ended(process.hProcess, EndWaitMs)) {
        say("the program still runs %lu ms after the event", EndWaitMs);
        TerminateProcess(process.hProcess, 124);
        return 124;
    }
    return exitStatus(process.hProcess);
}
