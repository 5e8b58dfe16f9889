// The CAD program's command scripts (scripts/cad): each file reads back as complete forms, calls
// the add-in's object only with its four methods, each with the arguments the type library
// declares (src/win32/server/lumo.idl), changes the drawing only inside one undo group per command and
// puts back every system variable it sets. The reader and the checks are shown first on the
// faults they must catch.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "command_checks.h"
#include "lisp_forms.h"

namespace lumo::test::lisp {
namespace {

TEST(LispForms, ReadsWhatTheCadProgramReads) {
    const char* complete[] = {
        "(princ \"a ) in a string\")",
        "(princ \"a \\\" and a ) after it\")",
        "(princ \"\\\\\") (princ)",
        "(setq a 1) ; a comment with (\n(setq b 2)",
        "(setq a ;| a comment ) that\nends here |; 1)",
        "(setq pair '(0 . \"TEXT\"))",
        "",
    };
    for (const char* text : complete) {
        const ReadResult read = ReadForms(text);
        EXPECT_EQ(read.problem, "") << text;
    }
    EXPECT_EQ(ReadForms("(a (b) \"c\" 'd)").forms.front().items.size(), 4u);
}

TEST(LispForms, NamesWhatIsIncomplete) {
    const std::pair<const char*, const char*> broken[] = {
        {"(defun c:x ()\n  (princ)", "line 1: the form opened here is not closed"},
        {"(princ)\n(princ))", "line 2: a ')' closes nothing"},
        {"(princ \"no end)\n", "line 1: the string opened here is not closed"},
        {"(princ \"\\\")", "line 1: the string opened here is not closed"},
        {"(setq a ;| open\n 1)", "line 1: the comment ';|' is not closed with '|;'"},
        {"(setq a ')", "line 1: a quote has nothing to quote"},
        {"(princ)\ndefun c:x () (princ))", "line 2: 'defun' stands alone outside any form (a lost parenthesis?)"},
    };
    for (const auto& [text, problem] : broken) EXPECT_EQ(ReadForms(text).problem, problem) << text;
}

AddInCalls CallsIn(const char* text) {
    const ReadResult read = ReadForms(text);
    EXPECT_EQ(read.problem, "") << text;
    return FindAddInCalls(read.forms);
}

TEST(LispForms, TakesTheFourMethodsWithTheirArguments) {
    const AddInCalls calls = CallsIn(
        "(defun c:a () (vlax-invoke-method lumo \"Newtext\" handle))\n"
        "(defun c:b () (vlax-invoke-method lumo \"newtext\" (cdr (assoc 5 (entget e)))))\n"
        "(defun c:c () (vlax-invoke-method lumo 'Edit) (vlax-invoke-method lumo \"Mtext\"))\n"
        "(defun c:d () (vl-catch-all-apply (function (lambda (o) (vlax-invoke-method o \"Replace\"))) (list lumo)))\n");
    EXPECT_EQ(calls.problems, std::vector<std::string>{});
    EXPECT_EQ(calls.methods, (std::vector<std::string>{"Newtext", "Newtext", "Edit", "Mtext", "Replace"}));
}

TEST(LispForms, RefusesCallsTheTypeLibraryDoesNotDeclare) {
    const std::pair<const char*, const char*> wrong[] = {
        {"(vlax-invoke-method lumo \"Newtext\")", "line 1: Newtext takes 1 argument(s), given 0"},
        {"(vlax-invoke-method lumo \"Newtext\" h \"x\")", "line 1: Newtext takes 1 argument(s), given 2"},
        {"(vlax-invoke-method lumo \"Edit\" 1)", "line 1: Edit takes 0 argument(s), given 1"},
        {"(vlax-invoke-method lumo 'Replace \"a\")", "line 1: Replace takes 0 argument(s), given 1"},
        {"(vlax-invoke-method lumo \"Newtext\" 42)", "line 1: Newtext's argument is a string (the text's handle), not '42'"},
        {"(vlax-invoke-method lumo \"Newtext\" nil)", "line 1: Newtext's argument is a string (the text's handle), not 'nil'"},
        {"(vlax-invoke-method lumo \"Explode\")", "line 1: Lumo.Lumtext has no method 'Explode' (Newtext, Edit, Mtext, Replace)"},
        {"(vlax-invoke-method lumo method)", "line 1: the method is not named where it is called, so it cannot be checked"},
        {"\n(vl-catch-all-apply 'vlax-invoke-method (list lumo \"Edit\"))",
         "line 2: vlax-invoke-method is used other than called directly, so its method cannot be checked"},
    };
    for (const auto& [text, problem] : wrong) EXPECT_EQ(CallsIn(text).problems, std::vector<std::string>{problem}) << text;
}

// A group function of the script's kind, which the commands of the cases below call.
constexpr const char* kGroup =
    "(defun g (settings body / *error* doc saved)\n"
    "  (setq doc (vla-get-ActiveDocument (vlax-get-acad-object)) saved (save settings))\n"
    "  (vla-StartUndoMark doc)\n"
    "  (defun *error* (m) (restore saved) (vla-EndUndoMark doc))\n"
    "  (foreach p settings (set1 (car p) (cdr p)))\n"
    "  (apply body nil)\n"
    "  (restore saved)\n"
    "  (vla-EndUndoMark doc))\n";

std::vector<std::string> UndoProblems(const std::string& text) {
    const ReadResult read = ReadForms(text);
    EXPECT_EQ(read.problem, "") << text;
    return CheckUndoGroups(read.forms);
}

TEST(CommandChecks, FindWhatAnUndoGroupLeavesOut) {
    using Problems = std::vector<std::string>;
    const std::string command = "(defun c:x () (g nil (function (lambda () (entmake '((0 . \"TEXT\")))))))\n";
    EXPECT_EQ(UndoProblems(kGroup + command), Problems{});
    // A function that only hands its function on into a group is as good as the group.
    EXPECT_EQ(UndoProblems(std::string(kGroup) + "(defun run (f) (g nil (function (lambda () (f)))))\n"
                                     "(defun c:x () (run (function (lambda () (entdel e)))))\n"),
              Problems{});

    const std::pair<std::string, Problems> faults[] = {
        {"(defun c:x ()\n (entmake '((0 . \"TEXT\"))))", {"line 2: c:x changes the drawing outside an undo group (entmake)"}},
        {"(defun h (o) (vlax-invoke-method o \"Edit\"))\n(defun c:x () (h lumo))",
         {"line 2: c:x calls h, which changes the drawing outside an undo group"}},
        {"(defun run (f) (apply f nil))\n(defun c:x () (run (function (lambda () (entdel e)))))",
         {"line 2: c:x changes the drawing outside an undo group (entdel)"}},
        {"(defun c:x () (vl-catch-all-apply 'entdel (list e)))", {"line 1: c:x changes the drawing outside an undo group (entdel)"}},
        {"(defun c:x (/ d)\n (vla-StartUndoMark d)\n (defun *error* (m) (vla-EndUndoMark d))\n (entdel e)\n (vla-EndUndoMark d))",
         {"line 1: c:x opens an undo group without a local *error* that closes it when the command fails"}},
        {"(defun c:x (/ *error* d)\n (if d (vla-StartUndoMark d))\n (defun *error* (m) (vla-EndUndoMark d))\n (vla-EndUndoMark d))",
         {"line 1: c:x must open its undo group once and close it once, both at its top level (not in a branch)"}},
        {"(defun c:x (/ *error* d)\n (vla-StartUndoMark d)\n (defun *error* (m) (vla-EndUndoMark d))\n (entdel e))",
         {"line 1: c:x must open its undo group once and close it once, both at its top level (not in a branch)"}},
        {"(defun c:x (/ *error* d)\n (vla-StartUndoMark d)\n (entdel e)\n (defun *error* (m) (vla-EndUndoMark d))\n (vla-EndUndoMark d))",
         {"line 2: c:x opens its undo group before defining the *error* that closes it"}},
        {"(defun c:x (/ *error* d)\n (vla-StartUndoMark d)\n (defun *error* (m) (princ m))\n (vla-EndUndoMark d))",
         {"line 3: c:x's *error* does not close the undo group (at its top level)"}},
        {"(defun c:x (/ *error* d)\n (vla-StartUndoMark d)\n (defun *error* (m) (vla-EndUndoMark d) (entdel e))\n (vla-EndUndoMark d))",
         {"line 3: c:x's *error* changes the drawing after closing the undo group"}},
        {"(defun w (body / *error* d)\n (vla-StartUndoMark d)\n (defun *error* (m) (vla-EndUndoMark d))\n (vla-EndUndoMark d)\n (apply body nil))",
         {"line 5: w changes the drawing after its undo group closes"}},
        {"(defun w (body / *error* d)\n (entdel e)\n (vla-StartUndoMark d)\n (defun *error* (m) (vla-EndUndoMark d))\n (vla-EndUndoMark d))",
         {"line 2: w changes the drawing before its undo group opens"}},
    };
    for (const auto& [text, problems] : faults) EXPECT_EQ(UndoProblems(text), problems) << text;
}

const VariableProtocol kProtocol{"set1", "save", "restore", {"TEXTSIZE"}};
constexpr const char* kVariableHelpers =
    "(defun set1 (n v) (if (not (equal (getvar n) v)) (setvar n v)))\n"
    "(defun save (names) (mapcar (function (lambda (n) (cons n (getvar n)))) names))\n"
    "(defun restore (saved) (foreach p saved (set1 (car p) (cdr p))))\n";

std::vector<std::string> RestoreProblems(const std::string& text) {
    const ReadResult read = ReadForms(text);
    EXPECT_EQ(read.problem, "") << text;
    return CheckVariableRestores(read.forms, kProtocol);
}

TEST(CommandChecks, FindAVariableSetAndNotPutBack) {
    using Problems = std::vector<std::string>;
    EXPECT_EQ(RestoreProblems(std::string(kVariableHelpers) + kGroup + "(defun c:x () (set1 \"TextSize\" 3.0))"), Problems{});

    const std::string helpers = kVariableHelpers;
    const std::pair<std::string, Problems> faults[] = {
        {"(defun set1 (n v)\n (setvar n v))", {"line 2: set1 sets the variable without comparing its value (getvar) first"}},
        {helpers + "(defun c:x () (setvar \"USERI1\" 0))",
         {"line 4: setvar in c:x: only set1 sets a variable, and only to a value it does not hold"}},
        {helpers + "(defun c:x (/ *error* s)\n (defun *error* (m) (princ))\n (setq s (save '(\"USERI1\")))\n (set1 \"USERI1\" 1))",
         {"line 7: c:x sets a variable without putting it back after (restore)",
          "line 7: c:x sets a variable without putting it back when the command fails (restore in its *error*)"}},
        {helpers + "(defun c:x (/ *error* s)\n (defun *error* (m) (restore s))\n (set1 \"USERI1\" 1)\n (restore s))",
         {"line 6: c:x sets a variable without saving its value first (save)"}},
    };
    for (const auto& [text, problems] : faults) EXPECT_EQ(RestoreProblems(text), problems) << text;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CadScripts, AreCompleteAndCallEveryMethodAsDeclared) {
    std::set<std::string> called;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(LUMO_CAD_SCRIPTS_DIR)) {
        if (entry.path().extension() != ".lsp") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        const ReadResult read = ReadForms(FileText(entry.path()));
        EXPECT_EQ(read.problem, "") << name;
        const AddInCalls calls = FindAddInCalls(read.forms);
        EXPECT_EQ(calls.problems, std::vector<std::string>{}) << name;
        called.insert(calls.methods.begin(), calls.methods.end());
        // One undo group around whatever a command changes, and every variable put back
        // (TEXTSIZE, the height typed for a new text, is kept as the TEXT command keeps it).
        EXPECT_EQ(CheckUndoGroups(read.forms), std::vector<std::string>{}) << name;
        const VariableProtocol lumo{"lumo:set-variable", "lumo:save-variables", "lumo:restore-variables", {"TEXTSIZE"}};
        EXPECT_EQ(CheckVariableRestores(read.forms, lumo), std::vector<std::string>{}) << name;
    }
    ASSERT_GT(files, 0) << "no .lsp file in " << LUMO_CAD_SCRIPTS_DIR;
    // Every command of the add-in has a command in the CAD program.
    EXPECT_EQ(called, (std::set<std::string>{"Edit", "Mtext", "Newtext", "Replace"}));
}

}  // namespace
}  // namespace lumo::test::lisp
