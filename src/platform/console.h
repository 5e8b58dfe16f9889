#pragma once
// The console a command-line tool writes its text to.

namespace lumo {

// For its lifetime, the process's console shows the bytes written to it as UTF-8, and after it
// the console's output code page is what it was. On Windows a console otherwise reads them in
// its OEM code page (862 or 437), so Hebrew would show as other letters; a process without a
// console (output to a file or a pipe) is left as it is. Elsewhere terminals take the bytes as
// they come and there is nothing to do.
class Utf8ConsoleOutput {
public:
    Utf8ConsoleOutput() noexcept;
    ~Utf8ConsoleOutput();
    Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
    Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;

private:
    unsigned previous_ = 0;  // the code page to restore; 0: nothing was changed
};

// True when the process's standard error is a terminal (a console on Windows), where a
// progress line that rewrites itself can be shown.
bool ErrorsGoToTerminal() noexcept;

}  // namespace lumo
