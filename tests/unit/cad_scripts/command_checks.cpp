#include "command_checks.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <utility>

namespace lumo::test::lisp {

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Line(const Node& node) { return "line " + std::to_string(node.line) + ": "; }

// A top-level (defun NAME (PARAMS / LOCALS) BODY...).
struct Function {
    std::string name;  // upper case, as every name below
    const Node* form = nullptr;
    std::vector<std::string> params;
    std::vector<std::string> locals;
    std::vector<const Node*> body;
};

std::map<std::string, Function> FunctionsOf(const std::vector<Node>& forms) {
    std::map<std::string, Function> functions;
    for (const Node& form : forms) {
        if (!IsCallOf(form, "defun") || form.items.size() < 3 || form.items[1].kind != Node::Kind::Atom) continue;
        Function f;
        f.name = Upper(form.items[1].text);
        f.form = &form;
        bool local = false;
        for (const Node& arg : form.items[2].items) {
            if (IsAtom(arg, "/")) local = true;
            else if (arg.kind == Node::Kind::Atom) (local ? f.locals : f.params).push_back(Upper(arg.text));
        }
        for (std::size_t i = 3; i < form.items.size(); ++i) f.body.push_back(&form.items[i]);
        functions[f.name] = std::move(f);
    }
    return functions;
}

bool IsChangePrimitive(const std::string& name) {
    static const char* const kChanges[] = {"ENTMAKE", "ENTMAKEX", "ENTMOD", "ENTDEL", "SETVAR", "COMMAND", "VLAX-INVOKE-METHOD",
                                           "VLAX-PUT-PROPERTY"};
    return std::find(std::begin(kChanges), std::end(kChanges), name) != std::end(kChanges) || name.rfind("VLA-PUT-", 0) == 0;
}

// (function ...), (lambda ...) or '(lambda ...): a function handed on, run where it is called.
bool IsFunctionForm(const Node& node) {
    if (IsCallOf(node, "function") || IsCallOf(node, "lambda")) return true;
    return node.kind == Node::Kind::Quote && IsCallOf(node.items.front(), "lambda");
}

// Calls anywhere in `node`, nested defuns and lambdas included.
void ForEachCall(const Node& node, const std::function<void(const Node&)>& visit) {
    if (node.kind == Node::Kind::List && !node.items.empty() && node.items.front().kind == Node::Kind::Atom) visit(node);
    for (const Node& item : node.items) ForEachCall(item, visit);
}

bool ContainsCall(const Node& node, std::string_view name) {
    bool found = false;
    ForEachCall(node, [&](const Node& call) { found = found || IsAtom(call.items.front(), name); });
    return found;
}

int CountCalls(const Node& node, std::string_view name) {
    int count = 0;
    ForEachCall(node, [&](const Node& call) { count += IsAtom(call.items.front(), name) ? 1 : 0; });
    return count;
}

// The local *error* a function defines at its top level, or null.
const Node* ErrorHandlerOf(const Function& f) {
    for (const Node* form : f.body) {
        if (IsCallOf(*form, "defun") && form->items.size() > 1 && IsAtom(form->items[1], "*error*")) return form;
    }
    return nullptr;
}

class UndoAnalysis {
public:
    explicit UndoAnalysis(const std::vector<Node>& forms) : functions_(FunctionsOf(forms)) {}

    std::vector<std::string> Run() {
        for (const auto& [name, f] : functions_) {
            if (IsGroup(name)) CheckGroupFunction(f);
        }
        for (const auto& [name, f] : functions_) {
            // A command that is a group function itself was checked as one above.
            if (name.rfind("C:", 0) != 0 || IsGroup(name)) continue;
            Walk walk;
            walk.who = f.form->items[1].text;
            walk.problems = &problems_;
            for (const Node* form : f.body) Visit(*form, false, walk);
        }
        return problems_;
    }

private:
    // One look through forms: the changes made outside a group (told when `problems` is given),
    // or whether the parameter `watch` is used anywhere but inside a group.
    struct Walk {
        std::string who;
        std::vector<std::string>* problems = nullptr;
        int changesOutside = 0;
        std::string watch;
        bool escaped = false;
        const std::vector<std::string>* appliedParams = nullptr;  // parameters whose call is a change
    };

    bool IsGroup(const std::string& name) const {
        const auto it = functions_.find(name);
        if (it == functions_.end()) return false;
        return std::any_of(it->second.body.begin(), it->second.body.end(),
                           [](const Node* form) { return ContainsCall(*form, "vla-StartUndoMark"); });
    }

    void Change(const Node& at, const std::string& what, Walk& walk) {
        ++walk.changesOutside;
        if (walk.problems) walk.problems->push_back(Line(at) + walk.who + " changes the drawing outside an undo group (" + what + ")");
    }

    bool IsAppliedParam(const Node& node, const Walk& walk) const {
        return walk.appliedParams && node.kind == Node::Kind::Atom &&
               std::find(walk.appliedParams->begin(), walk.appliedParams->end(), Upper(node.text)) != walk.appliedParams->end();
    }

    void Visit(const Node& node, bool inside, Walk& walk) {
        switch (node.kind) {
            case Node::Kind::String: return;
            case Node::Kind::Atom:
                if (!walk.watch.empty() && !inside && Upper(node.text) == walk.watch) walk.escaped = true;
                return;
            case Node::Kind::Quote: {
                const Node& quoted = node.items.front();
                if (IsCallOf(quoted, "lambda")) return Visit(quoted, inside, walk);
                // 'NAME handed to apply and its kind: a call of NAME.
                if (quoted.kind == Node::Kind::Atom && !inside) {
                    const std::string name = Upper(quoted.text);
                    if (IsChangePrimitive(name)) Change(node, quoted.text, walk);
                    else if (functions_.count(name) && !IsGroup(name) && ChangesOutside(name)) Change(node, quoted.text, walk);
                }
                return;
            }
            case Node::Kind::List: break;
        }
        if (node.items.empty()) return;
        const Node& head = node.items.front();
        if (head.kind != Node::Kind::Atom) {
            for (const Node& item : node.items) Visit(item, inside, walk);
            return;
        }
        const std::string name = Upper(head.text);
        if (name == "DEFUN") return;  // defines, runs nothing (a group's own *error* is checked with it)
        if (name == "SETQ") {
            for (std::size_t i = 2; i < node.items.size(); i += 2) Visit(node.items[i], inside, walk);
            return;
        }
        if (name == "LAMBDA") {
            for (std::size_t i = 2; i < node.items.size(); ++i) Visit(node.items[i], inside, walk);
            return;
        }
        if (!inside && (IsAppliedParam(head, walk) ||
                        ((name == "APPLY" || name == "VL-CATCH-ALL-APPLY") && node.items.size() > 1 && IsAppliedParam(node.items[1], walk)))) {
            Change(node, "a function it was given", walk);
        }
        if (IsChangePrimitive(name) && !inside) Change(node, head.text, walk);
        if (functions_.count(name)) {
            const bool group = IsGroup(name);
            if (!group && !inside && ChangesOutside(name)) {
                ++walk.changesOutside;
                if (walk.problems) {
                    walk.problems->push_back(Line(node) + walk.who + " calls " + head.text +
                                             ", which changes the drawing outside an undo group");
                }
            }
            for (std::size_t i = 1; i < node.items.size(); ++i) {
                const Node& arg = node.items[i];
                const bool handedOn = IsFunctionForm(arg) || arg.kind == Node::Kind::Atom;
                Visit(arg, inside || (handedOn && (group || ParamInside(name, i - 1))), walk);
            }
            return;
        }
        for (std::size_t i = 1; i < node.items.size(); ++i) Visit(node.items[i], inside, walk);
    }

    // Whether a call of a (non-group) function of the script changes the drawing outside a group.
    bool ChangesOutside(const std::string& name) {
        if (const auto known = changes_.find(name); known != changes_.end()) return known->second;
        changes_[name] = false;  // a recursion adds nothing new
        Walk walk;
        for (const Node* form : functions_.at(name).body) Visit(*form, false, walk);
        return changes_[name] = walk.changesOutside > 0;
    }

    // Whether the function only ever hands its parameter `index` on into a group.
    bool ParamInside(const std::string& name, std::size_t index) {
        const Function& f = functions_.at(name);
        if (IsGroup(name)) return true;
        if (index >= f.params.size()) return false;
        const auto key = std::make_pair(name, index);
        if (const auto known = paramsInside_.find(key); known != paramsInside_.end()) return known->second;
        paramsInside_[key] = false;
        Walk walk;
        walk.watch = f.params[index];
        for (const Node* form : f.body) Visit(*form, false, walk);
        return paramsInside_[key] = !walk.escaped;
    }

    bool FormChanges(const Node& form, const Function& f) {
        Walk walk;
        walk.appliedParams = &f.params;
        Visit(form, false, walk);
        return walk.changesOutside > 0;
    }

    void CheckGroupFunction(const Function& f) {
        const std::string& who = f.form->items[1].text;
        const std::string at = Line(*f.form) + who;
        const Node* handler = ErrorHandlerOf(f);
        if (std::find(f.locals.begin(), f.locals.end(), "*ERROR*") == f.locals.end()) {
            problems_.push_back(at + " opens an undo group without a local *error* that closes it when the command fails");
        }
        int starts = 0, ends = 0;
        std::size_t start = f.body.size(), end = f.body.size();
        for (std::size_t i = 0; i < f.body.size(); ++i) {
            const Node& form = *f.body[i];
            if (&form == handler) continue;
            starts += CountCalls(form, "vla-StartUndoMark");
            ends += CountCalls(form, "vla-EndUndoMark");
            if (IsCallOf(form, "vla-StartUndoMark")) start = i;
            if (IsCallOf(form, "vla-EndUndoMark")) end = i;
        }
        if (starts != 1 || ends != 1 || start == f.body.size() || end == f.body.size()) {
            problems_.push_back(at + " must open its undo group once and close it once, both at its top level (not in a branch)");
            return;
        }
        if (end < start) {
            problems_.push_back(Line(*f.body[end]) + who + " closes its undo group before it opens it");
            return;
        }
        if (handler == nullptr || start + 1 >= f.body.size() || f.body[start + 1] != handler) {
            problems_.push_back(Line(*f.body[start]) + who + " opens its undo group before defining the *error* that closes it");
        }
        if (handler != nullptr) {
            std::size_t handlerEnd = handler->items.size();
            for (std::size_t i = 3; i < handler->items.size(); ++i) {
                if (IsCallOf(handler->items[i], "vla-EndUndoMark")) handlerEnd = i;
            }
            if (handlerEnd == handler->items.size()) {
                problems_.push_back(Line(*handler) + who + "'s *error* does not close the undo group (at its top level)");
            }
            for (std::size_t i = handlerEnd + 1; i < handler->items.size(); ++i) {
                if (FormChanges(handler->items[i], f)) problems_.push_back(Line(handler->items[i]) + who + "'s *error* changes the drawing after closing the undo group");
            }
        }
        for (std::size_t i = 0; i < f.body.size(); ++i) {
            if (i == start || i == end || f.body[i] == handler || (i > start && i < end)) continue;
            if (FormChanges(*f.body[i], f)) {
                problems_.push_back(Line(*f.body[i]) + who + " changes the drawing " + (i < start ? "before its undo group opens" : "after its undo group closes"));
            }
        }
    }

    std::map<std::string, Function> functions_;
    std::map<std::string, bool> changes_;
    std::map<std::pair<std::string, std::size_t>, bool> paramsInside_;
    std::vector<std::string> problems_;
};

// Finds every setvar and tells whether a test that reads the variable (getvar) guards it.
void VisitSetvars(const Node& node, bool guarded, const std::function<void(const Node&, bool)>& found) {
    if (node.kind != Node::Kind::List) {
        for (const Node& item : node.items) VisitSetvars(item, guarded, found);
        return;
    }
    if (IsCallOf(node, "setvar")) found(node, guarded);
    if (IsCallOf(node, "if") && node.items.size() > 2) {
        VisitSetvars(node.items[1], guarded, found);
        const bool reads = ContainsCall(node.items[1], "getvar");
        for (std::size_t i = 2; i < node.items.size(); ++i) VisitSetvars(node.items[i], guarded || reads, found);
        return;
    }
    if (IsCallOf(node, "cond")) {
        for (std::size_t c = 1; c < node.items.size(); ++c) {
            const Node& clause = node.items[c];
            if (clause.items.empty()) continue;
            VisitSetvars(clause.items.front(), guarded, found);
            const bool reads = ContainsCall(clause.items.front(), "getvar");
            for (std::size_t i = 1; i < clause.items.size(); ++i) VisitSetvars(clause.items[i], guarded || reads, found);
        }
        return;
    }
    for (const Node& item : node.items) VisitSetvars(item, guarded, found);
}

}  // namespace

std::vector<std::string> CheckUndoGroups(const std::vector<Node>& forms) { return UndoAnalysis(forms).Run(); }

std::vector<std::string> CheckVariableRestores(const std::vector<Node>& forms, const VariableProtocol& protocol) {
    std::vector<std::string> problems;
    const std::string setter = Upper(protocol.setter);
    const std::string restorer = Upper(protocol.restorer);
    for (const auto& [name, f] : FunctionsOf(forms)) {
        const std::string& who = f.form->items[1].text;
        for (const Node* form : f.body) {
            VisitSetvars(*form, false, [&](const Node& setvar, bool guarded) {
                if (name != setter) {
                    problems.push_back(Line(setvar) + "setvar in " + who + ": only " + protocol.setter +
                                       " sets a variable, and only to a value it does not hold");
                } else if (!guarded) {
                    problems.push_back(Line(setvar) + who + " sets the variable without comparing its value (getvar) first");
                }
            });
        }
        if (name == setter || name == restorer) continue;
        const Node* handler = ErrorHandlerOf(f);
        for (std::size_t t = 0; t < f.body.size(); ++t) {
            ForEachCall(*f.body[t], [&](const Node& call) {
                if (!IsAtom(call.items.front(), protocol.setter)) return;
                if (call.items.size() > 1 && call.items[1].kind == Node::Kind::String && protocol.kept.count(Upper(call.items[1].text))) return;
                const std::string at = Line(call) + who + " sets a variable without ";
                const auto calls = [&](std::size_t from, std::size_t to, const std::string& what) {
                    for (std::size_t i = from; i < to; ++i) {
                        if (f.body[i] != handler && ContainsCall(*f.body[i], what)) return true;
                    }
                    return false;
                };
                if (!calls(0, t, protocol.saver)) problems.push_back(at + "saving its value first (" + protocol.saver + ")");
                if (!calls(t + 1, f.body.size(), protocol.restorer)) problems.push_back(at + "putting it back after (" + protocol.restorer + ")");
                if (handler == nullptr || !ContainsCall(*handler, protocol.restorer)) {
                    problems.push_back(at + "putting it back when the command fails (" + protocol.restorer + " in its *error*)");
                }
            });
        }
    }
    return problems;
}

}  // namespace lumo::test::lisp
