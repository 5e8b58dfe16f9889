// The CAD program's command scripts (scripts/cad): each file reads back as complete forms, and
// calls the add-in's object only with its four methods, each with the arguments the type
// library declares (src/win32/lumo.idl). The reader is shown first on the faults it must catch.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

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
    }
    ASSERT_GT(files, 0) << "no .lsp file in " << LUMO_CAD_SCRIPTS_DIR;
    // Every command of the add-in has a command in the CAD program.
    EXPECT_EQ(called, (std::set<std::string>{"Edit", "Mtext", "Newtext", "Replace"}));
}

}  // namespace
}  // namespace lumo::test::lisp
