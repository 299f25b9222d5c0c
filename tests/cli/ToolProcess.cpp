/*
 * Runs the render tool as a child process via posix_spawn, with standard input from /dev/null,
 * standard output in a file, and standard error in a second file or on a pseudo-terminal, then
 * waits and returns its exit code and both outputs. A temporary capture folder holds the two files
 * for one run and removes them when run returns. The child's environment is this process's, minus
 * the removed variables and with the overrides. An emulator may prefix the command line, and a
 * file size limit is set only around the spawn call so that the child inherits it.
 */
#include "ToolProcess.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace ToolProcess
{
namespace
{
// A file that cannot be opened yields an empty string.
std::string readWhole (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::string readUntilClosed (int descriptor)
{
    std::string text;
    char chunk[4096];
    ssize_t count = 0;

    // A terminal's reading side answers EIO once the last writer is gone.
    while ((count = read (descriptor, chunk, sizeof (chunk))) > 0)
        text.append (chunk, static_cast<size_t> (count));

    return text;
}

int exitCodeOf (int status)
{
    if (WIFEXITED (status))
        return WEXITSTATUS (status);
    // A child killed by signal 9 gives 128 + 9 = 137.
    return WIFSIGNALED (status) ? 128 + WTERMSIG (status) : -1;
}

class CaptureFolder
{
public:
    CaptureFolder()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so pattern ends up holding the folder's
        // real name.
        std::string pattern = (std::getenv ("TMPDIR") != nullptr ? std::string (std::getenv ("TMPDIR")) : "/tmp")
                              + "/dravlen-cli-capture-XXXXXX";
        if (mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot create a capture folder");
        path = pattern;
    }

    // Only the two capture files are ever created inside, so removing them first lets rmdir
    // succeed.
    ~CaptureFolder()
    {
        unlink ((path + "/out").c_str());
        unlink ((path + "/err").c_str());
        rmdir (path.c_str());
    }

    std::string path;
};
// The tool's environment: this process's, changed as the options say.
std::vector<std::string> environmentFor (const Options& options)
{
    std::vector<std::string> entries;
    for (auto** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text (*entry);
        // An entry without '=' makes find return npos, so the whole entry counts as the name.
        const auto name = text.substr (0, text.find ('='));
        bool replaced = false;
        for (const auto& removed : options.removedVariables)
            replaced = replaced || removed == name;
        for (const auto& variable : options.variables)
            replaced = replaced || variable.first == name;
        // A variable is dropped if it is removed or overridden, so every override appears exactly
        // once, appended after the inherited entries.
        if (! replaced)
            entries.push_back (text);
    }
    for (const auto& [name, value] : options.variables)
        entries.push_back (name + "=" + value);
    return entries;
}

// In a cross build the tool runs under the emulator the test launcher names, a program and its arguments
// separated by spaces; elsewhere, and on the target itself, directly.
std::vector<std::string> emulatorCommand()
{
    std::vector<std::string> words;
    std::istringstream command (
        std::getenv ("DRAVLEN_TARGET_EMULATOR") != nullptr ? std::getenv ("DRAVLEN_TARGET_EMULATOR") : "");
    // Words are split on whitespace without quoting. An unset or empty variable gives no words, so
    // the tool itself becomes argv[0].
    for (std::string word; command >> word;)
        words.push_back (word);
    return words;
}

// The limit holds for this process only while the tool starts, which inherits it; a tool that
// writes past it gets an error from the write rather than a signal.
class FileSizeLimit
{
public:
    explicit FileSizeLimit (long long bytes)
    {
        // A negative size means no limit; active stays false and the destructor does nothing.
        if (bytes < 0)
            return;
        getrlimit (RLIMIT_FSIZE, &saved);
        // With SIGXFSZ ignored, a write beyond the limit fails with an error instead of killing
        // the process.
        previousHandler = signal (SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = static_cast<rlim_t> (bytes);
        active = setrlimit (RLIMIT_FSIZE, &limited) == 0;
        if (! active)
            throw std::runtime_error ("cannot limit the file size");
    }

    ~FileSizeLimit()
    {
        if (! active)
            return;
        setrlimit (RLIMIT_FSIZE, &saved);
        signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit saved{};
    void (*previousHandler) (int) = SIG_DFL;
    bool active = false;
};
} // namespace

Result run (const std::vector<std::string>& arguments, bool stderrOnTerminal)
{
    Options options;
    options.stderrOnTerminal = stderrOnTerminal;
    return run (arguments, options);
}

Result run (const std::vector<std::string>& arguments, const Options& options)
{
    const auto stderrOnTerminal = options.stderrOnTerminal;
    const CaptureFolder capture;
    const auto outPath = capture.path + "/out";
    const auto errPath = capture.path + "/err";

    // posix_spawn does not search PATH, so the first word, emulator or tool, must be a path.
    auto words = emulatorCommand();
    words.push_back (DRAVLEN_RENDER_TOOL);
    words.insert (words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    int terminal = -1, terminalSide = -1;
    if (stderrOnTerminal && openpty (&terminal, &terminalSide, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error ("cannot open a pseudo-terminal");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (stderrOnTerminal)
    {
        // The child gets the terminal's writing side as standard error and must not keep the
        // parent's reading side open.
        posix_spawn_file_actions_adddup2 (&actions, terminalSide, 2);
        posix_spawn_file_actions_addclose (&actions, terminal);
    }
    else
    {
        posix_spawn_file_actions_addopen (&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }

    auto environment = environmentFor (options);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back (entry.data());
    envp.push_back (nullptr);

    pid_t child = 0;
    int spawned = 0;
    {
        // The limit is scoped to the spawn call alone, so it ends before the parent reads the
        // capture files.
        const FileSizeLimit limit (options.fileSizeLimit);
        spawned = posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    }
    posix_spawn_file_actions_destroy (&actions);

    Result result;
    if (stderrOnTerminal)
    {
        // The parent closes its writing side, so the read returns EIO once the child and its
        // descendants have closed the terminal. Draining before waitpid keeps a full terminal
        // buffer from blocking the child.
        close (terminalSide);
        if (spawned == 0)
            result.err = readUntilClosed (terminal);
        close (terminal);
    }

    if (spawned != 0)
        throw std::runtime_error ("cannot start " + words.front());

    int status = 0;
    // The capture files are read only after the child has exited, so they are complete.
    waitpid (child, &status, 0);
    result.exitCode = exitCodeOf (status);
    result.out = readWhole (outPath);
    if (! stderrOnTerminal)
        result.err = readWhole (errPath);
    return result;
}

// Text ending in a line feed gives no empty last line, "a\n\nb" gives three lines with an empty
// middle one, and an empty text gives none.
std::vector<std::string> lines (const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream in (text);
    for (std::string line; std::getline (in, line);)
        found.push_back (line);
    return found;
}
} // namespace ToolProcess
