#pragma once
// A reader of AutoLISP source as the CAD program loads it, for checking the command scripts
// (scripts/cad): the forms a file holds, and what it asks of the add-in's object.

#include <string>
#include <string_view>
#include <vector>

namespace lumo::test::lisp {

struct Node {
    enum class Kind { List, Atom, String, Quote };
    Kind kind = Kind::Atom;
    std::string text;         // an atom's name or a string's contents (escapes kept as written)
    std::vector<Node> items;  // a list's elements; a quote's one quoted form
    int line = 0;             // where it starts, from 1
};

struct ReadResult {
    std::vector<Node> forms;  // the top-level forms
    std::string problem;      // empty when the whole text read as complete forms
};

// Names as AutoLISP compares them: without regard to case.
bool EqualNoCase(std::string_view a, std::string_view b);
bool IsAtom(const Node& node, std::string_view name);
// (NAME ...)
bool IsCallOf(const Node& node, std::string_view name);

// Reads every form of `text`: lists in parentheses, strings with their backslash escapes,
// quoted forms, atoms, with ";" comments to the end of the line and ";| ... |;" comments
// skipped. A list or string left open, a ")" that closes nothing, a quote with nothing to
// quote or an atom standing alone at the top level is a problem, named with its line.
ReadResult ReadForms(std::string_view text);

// The add-in's methods as its type library declares them, with their number of arguments.
struct Method {
    const char* name;
    std::size_t arguments;
};
inline constexpr Method kLumtextMethods[] = {{"Newtext", 1}, {"Edit", 0}, {"Mtext", 0}, {"Replace", 0}};

struct AddInCalls {
    std::vector<std::string> methods;   // the method of each call, as the type library spells it
    std::vector<std::string> problems;  // each with its line
};

// The scripts create only "Lumo.Lumtext", so every (vlax-invoke-method OBJECT METHOD ARG...)
// is a call of the add-in. Each must name one of its methods, as a string or a quoted symbol
// (in any case, as IDispatch looks names up), with the type library's number of arguments;
// Newtext's one argument is a string (a string, or an expression, never a number, nil or T).
// vlax-invoke-method used any other way (handed to apply, say) cannot be checked and is a
// problem too.
AddInCalls FindAddInCalls(const std::vector<Node>& forms);

}  // namespace lumo::test::lisp
