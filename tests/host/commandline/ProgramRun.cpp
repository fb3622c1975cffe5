/*
 * Starts bplhost from the build's output folder, waits for it to end and hands back its exit code
 * with what it wrote to standard error. The child writes its errors to a temporary file, which
 * RunBplhost reads and deletes once Run has returned. Run exists once for Windows and once for
 * POSIX systems; both return -1 when the program could not be started. The temporary file's name
 * depends only on the process id, so runs within one test process must follow one another.
 */
#include "ProgramRun.hpp"

#include "TestFiles.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

namespace {

// Where the program's standard error goes: a file of this test process's own.
fs::path ErrorFile()
{
    return fs::temp_directory_path() / ("bplhost-stderr-" + std::to_string(getpid()));
}

#ifdef _WIN32
std::wstring Wide(const std::string& utf8)
{
    // The first call only measures. The length is passed explicitly, so no terminator is counted;
    // an empty argument gives 0 and stays an empty string.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// One argument as CommandLineToArgvW reads it back: quoted, with backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& arg)
{
    // Backslashes are counted and held back until the next character shows whether they need
    // doubling. An empty argument comes out as two quotes and so still counts as an argument.
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Before a quote, each backslash is doubled and one more escapes the quote: one backslash
        // and a quote become three backslashes and a quote. Before other characters they stay as
        // they are.
        out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    // Backslashes at the end stand before the closing quote and must be doubled, or the last one
    // would escape it.
    out.append(2 * slashes, L'\\');
    return out + L"\"";
}

HANDLE Inheritable(const fs::path& path, DWORD access, DWORD disposition)
{
    // TRUE makes the handle inheritable; without it the child could not use it as its output.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Run(const std::vector<std::string>& args, const fs::path& output, TOutputOpening opening)
{
    const fs::path program = fs::path(BPL_BIN) / "bplhost.exe";
    // CreateProcessW gets no separate program name below, so it takes the program from the start
    // of this string; the quotes keep a path with blanks in one piece.
    std::wstring command = Quoted(program.wstring());
    for (const std::string& arg : args)
        command += L" " + Quoted(Wide(arg));
    const HANDLE out = opening == TOutputOpening::ReadOnly
                           ? Inheritable(output, GENERIC_READ, OPEN_EXISTING)
                           : Inheritable(output, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = Inheritable(ErrorFile(), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // Stays -1 as an int unless the program is started and its exit code is read.
    DWORD code = DWORD(-1);
    if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                         &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &code);
        ::CloseHandle(process.hProcess);
        ::CloseHandle(process.hThread);
    }
    // RunBplhost deletes the error file after this, which Windows refuses while a handle opened
    // without delete sharing is still open.
    if (out != INVALID_HANDLE_VALUE)
        ::CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE)
        ::CloseHandle(err);
    return static_cast<int>(code);
}
#else
int Run(const std::vector<std::string>& args, const fs::path& output, TOutputOpening opening)
{
    const std::string program = std::string(BPL_BIN) + "/bplhost";
    // The array holds pointers into program and args, which both outlive the spawn call, and has
    // to end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (opening == TOutputOpening::ReadOnly)
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_RDONLY, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const fs::path errors = ErrorFile();
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed || waitpid(pid, &status, 0) != pid)
        return -1;
    // A program ended by a signal gives 128 plus its number, as shells report it: signal 11 gives
    // 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

} // namespace

TProgramRun RunBplhost(const std::vector<std::string>& args, const fs::path& output, TOutputOpening opening)
{
    TProgramRun run;
    run.Code = Run(args, output, opening);
    run.Err = ReadText(ErrorFile());
    // With an error code, remove does not throw if the file was never created.
    std::error_code ec;
    fs::remove(ErrorFile(), ec);
    return run;
}
