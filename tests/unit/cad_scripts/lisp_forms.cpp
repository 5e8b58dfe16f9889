#include "lisp_forms.h"

#include <cctype>

namespace lumo::test::lisp {

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

bool IsAtom(const Node& node, std::string_view name) { return node.kind == Node::Kind::Atom && EqualNoCase(node.text, name); }

bool IsCallOf(const Node& node, std::string_view name) {
    return node.kind == Node::Kind::List && !node.items.empty() && IsAtom(node.items.front(), name);
}

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    ReadResult ReadAll() {
        ReadResult result;
        while (problem_.empty()) {
            SkipBlanksAndComments();
            if (AtEnd() || !problem_.empty()) break;
            if (Peek() == ')') {
                Fail("a ')' closes nothing");
                break;
            }
            Node form = ReadForm();
            if (!problem_.empty()) break;
            if (form.kind == Node::Kind::Atom) {
                Fail("'" + form.text + "' stands alone outside any form (a lost parenthesis?)", form.line);
                break;
            }
            result.forms.push_back(std::move(form));
        }
        result.problem = problem_;
        return result;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return text_[pos_]; }
    char Next() {
        const char c = text_[pos_++];
        if (c == '\n') ++line_;
        return c;
    }

    void Fail(const std::string& what, int line = 0) {
        if (problem_.empty()) problem_ = "line " + std::to_string(line == 0 ? line_ : line) + ": " + what;
    }

    void SkipBlanksAndComments() {
        while (!AtEnd()) {
            const char c = Peek();
            if (c == ';' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '|') {
                const int opened = line_;
                pos_ += 2;
                for (;;) {
                    if (AtEnd()) return Fail("the comment ';|' is not closed with '|;'", opened);
                    if (Next() == '|' && !AtEnd() && Peek() == ';') {
                        Next();
                        break;
                    }
                }
            } else if (c == ';') {
                while (!AtEnd() && Peek() != '\n') Next();
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                Next();
            } else {
                return;
            }
        }
    }

    Node ReadForm() {
        Node node;
        node.line = line_;
        const char c = Peek();
        if (c == '(') {
            Next();
            node.kind = Node::Kind::List;
            for (;;) {
                SkipBlanksAndComments();
                if (!problem_.empty()) return node;
                if (AtEnd()) {
                    Fail("the form opened here is not closed", node.line);
                    return node;
                }
                if (Peek() == ')') {
                    Next();
                    return node;
                }
                node.items.push_back(ReadForm());
                if (!problem_.empty()) return node;
            }
        }
        if (c == '"') {
            Next();
            node.kind = Node::Kind::String;
            for (;;) {
                if (AtEnd()) {
                    Fail("the string opened here is not closed", node.line);
                    return node;
                }
                const char s = Next();
                if (s == '"') return node;
                node.text.push_back(s);
                if (s == '\\' && !AtEnd()) node.text.push_back(Next());
            }
        }
        if (c == '\'') {
            Next();
            node.kind = Node::Kind::Quote;
            SkipBlanksAndComments();
            if (AtEnd() || Peek() == ')') {
                Fail("a quote has nothing to quote", node.line);
                return node;
            }
            node.items.push_back(ReadForm());
            return node;
        }
        node.kind = Node::Kind::Atom;
        while (!AtEnd()) {
            const char a = Peek();
            if (std::isspace(static_cast<unsigned char>(a)) || a == '(' || a == ')' || a == '"' || a == ';' || a == '\'') break;
            node.text.push_back(Next());
        }
        return node;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::string problem_;
};

// A literal that can never be a string: a number, nil or T.
bool IsNonStringLiteral(const Node& node) {
    if (node.kind == Node::Kind::Quote) return node.items.front().kind == Node::Kind::List;  // a quoted list
    if (node.kind != Node::Kind::Atom) return false;
    if (IsAtom(node, "nil") || IsAtom(node, "T")) return true;
    const char first = node.text.front();
    return std::isdigit(static_cast<unsigned char>(first)) || ((first == '-' || first == '+' || first == '.') && node.text.size() > 1 &&
                                                              (std::isdigit(static_cast<unsigned char>(node.text[1])) || node.text[1] == '.'));
}

void CheckCall(const Node& call, AddInCalls& found) {
    const auto where = "line " + std::to_string(call.line) + ": ";
    if (call.items.size() < 3) {
        found.problems.push_back(where + "vlax-invoke-method needs an object and a method");
        return;
    }
    const Node& method = call.items[2];
    const Node* name = nullptr;
    if (method.kind == Node::Kind::String) name = &method;
    if (method.kind == Node::Kind::Quote && method.items.front().kind == Node::Kind::Atom) name = &method.items.front();
    if (name == nullptr) {
        found.problems.push_back(where + "the method is not named where it is called, so it cannot be checked");
        return;
    }
    for (const Method& known : kLumtextMethods) {
        if (!EqualNoCase(name->text, known.name)) continue;
        const std::size_t given = call.items.size() - 3;
        if (given != known.arguments) {
            found.problems.push_back(where + known.name + " takes " + std::to_string(known.arguments) + " argument(s), given " +
                                     std::to_string(given));
        } else if (known.arguments == 1 && IsNonStringLiteral(call.items[3])) {
            found.problems.push_back(where + known.name + "'s argument is a string (the text's handle), not '" +
                                     (call.items[3].kind == Node::Kind::Atom ? call.items[3].text : "a quoted list") + "'");
        }
        found.methods.push_back(known.name);
        return;
    }
    found.problems.push_back(where + "Lumo.Lumtext has no method '" + name->text + "' (Newtext, Edit, Mtext, Replace)");
}

void Visit(const Node& node, AddInCalls& found) {
    if (node.kind == Node::Kind::List && !node.items.empty() && IsAtom(node.items.front(), "vlax-invoke-method")) {
        CheckCall(node, found);
        for (std::size_t i = 1; i < node.items.size(); ++i) Visit(node.items[i], found);
        return;
    }
    if (IsAtom(node, "vlax-invoke-method")) {
        found.problems.push_back("line " + std::to_string(node.line) +
                                 ": vlax-invoke-method is used other than called directly, so its method cannot be checked");
        return;
    }
    for (const Node& item : node.items) Visit(item, found);
}

}  // namespace

ReadResult ReadForms(std::string_view text) { return Reader(text).ReadAll(); }

AddInCalls FindAddInCalls(const std::vector<Node>& forms) {
    AddInCalls found;
    for (const Node& form : forms) Visit(form, found);
    return found;
}

}  // namespace lumo::test::lisp
