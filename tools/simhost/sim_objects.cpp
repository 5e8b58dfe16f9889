// The simulated host's automation objects. Each holds the shared state and what identifies its
// data (a handle, a style name, a selection set id) and looks that data up on every call.

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "codec/utf8.h"
#include "simhost/host_state.h"

namespace lumo::simhost::detail {
namespace {

using host::Arg;
using host::DispatchPtr;
using host::Point;
using host::Variant;
using Access = SimObject::Access;
using Member = SimObject::Member;

// Reached only when a member table lists a readable member that the object's Read has no branch
// for. Adding a member to a table therefore also needs a branch in Read. The logic_error reports
// the member in UTF-8.
[[noreturn]] void Unreachable(std::u16string_view member) {
    throw std::logic_error("member table without a reader: " + Utf16ToUtf8(member));
}

// Raises the host error "Invalid argument " followed by the member or argument named in `what`,
// for example "Invalid argument Width in AddMText".
[[noreturn]] void InvalidArgument(std::u16string_view what) { ThrowHostError(u"Invalid argument " + std::u16string(what)); }

// Shifts `p` by the vector from `from` to `to`. For example, from (1,1,0) to (4,3,0) moves
// (10,10,0) to (13,12,0).
Point Translated(const Point& p, const Point& from, const Point& to) {
    return Point{p.x + to.x - from.x, p.y + to.y - from.y, p.z + to.z - from.z};
}

// Words for each answer kind, used in script error messages. The final return covers a value
// outside the listed kinds.
std::string AnswerKindText(UserAnswer::Kind kind) {
    switch (kind) {
        case UserAnswer::Kind::Pick: return "a pick";
        case UserAnswer::Kind::PickNothing: return "a pick of empty space";
        case UserAnswer::Kind::Escape: return "Esc";
        case UserAnswer::Kind::Enter: return "Enter";
        case UserAnswer::Kind::Point: return "a point";
        case UserAnswer::Kind::Distance: return "a distance";
        case UserAnswer::Kind::Select: return "a selection";
    }
    return "an answer";
}

// Stops the call with a script error that names the member and what the user gave, such as
// "GetPoint cannot take Esc as its answer".
[[noreturn]] void WrongAnswer(HostState& state, std::string_view member, const UserAnswer& answer) {
    state.ScriptError(std::string(member) + " cannot take " + AnswerKindText(answer.kind) + " as its answer");
}

// Echoes a prompt onto the simulated command line. An empty prompt, as when a script leaves the
// prompt out, adds no line.
void ShowPrompt(HostState& state, std::u16string_view text) {
    if (!text.empty()) state.commandLine.emplace_back(text);
}

// Where a pick lands when the script does not say.
Point PickPoint(const Entity& e) { return e.insertion; }

// Built-in values of the variables the add-in's scripts use, for drawings that do not set them.
std::optional<Variant> DefaultVariable(std::u16string_view upper) {
    if (upper.size() == 6 && upper.substr(0, 4) == u"USER" && upper[5] >= u'1' && upper[5] <= u'5') {
        if (upper[4] == u'I') return Variant(std::int16_t{0});
        if (upper[4] == u'R') return Variant(0.0);
        if (upper[4] == u'S') return Variant(std::u16string());
    }
    if (upper == u"TEXTSIZE") return Variant(2.5);
    if (upper == u"ERRNO") return Variant(std::int16_t{0});
    return std::nullopt;
}

// ---- Entities ----

// Every entity answers the common members; the kinds of text add the text members; each kind
// adds its own. Each table is made from these lists, so a member common to many is named once.
constexpr Member kCommonMembers[] = {
    {u"Handle", Access::Read},   {u"EntityName", Access::Read}, {u"ObjectName", Access::Read},
    {u"Update", Access::Method}, {u"Copy", Access::Method},     {u"Move", Access::Method},
};
// Shared by plain text, attributes and multiline text. Block references do not get these, so they
// list their own InsertionPoint.
constexpr Member kTextLikeMembers[] = {
    {u"TextString", Access::ReadWrite}, {u"StyleName", Access::ReadWrite}, {u"Height", Access::ReadWrite},
    {u"InsertionPoint", Access::ReadWrite},
};

// Concatenates member lists at compile time into one array whose size is the sum of theirs. For
// example, kAttributeMembers has 6 + 4 + 1 = 11 entries. The fold copies each list at the running
// offset `at`, then advances it by that list's length.
template <std::size_t... N>
constexpr auto JoinedMembers(const Member (&... lists)[N]) {
    std::array<Member, (N + ...)> joined{};
    std::size_t at = 0;
    ((std::copy(std::begin(lists), std::end(lists), joined.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return joined;
}

// The common members followed by the text members, 10 in all.
constexpr auto kTextMembers = JoinedMembers(kCommonMembers, kTextLikeMembers);
constexpr Member kAttributeOwn[] = {{u"TagString", Access::ReadWrite}};
// Attributes add TagString to the text members.
constexpr auto kAttributeMembers = JoinedMembers(kCommonMembers, kTextLikeMembers, kAttributeOwn);
constexpr Member kMTextOwn[] = {{u"AttachmentPoint", Access::ReadWrite}, {u"Width", Access::ReadWrite}};
// Multiline text adds AttachmentPoint and Width, giving 12 members.
constexpr auto kMTextMembers = JoinedMembers(kCommonMembers, kTextLikeMembers, kMTextOwn);
constexpr Member kBlockReferenceOwn[] = {
    {u"Name", Access::Read}, {u"HasAttributes", Access::Read}, {u"GetAttributes", Access::Method},
    {u"InsertionPoint", Access::ReadWrite}, {u"EffectiveName", Access::Read},
};
// A block reference gets the common members plus its own five, 11 in all.
constexpr auto kBlockReferenceMembers = JoinedMembers(kCommonMembers, kBlockReferenceOwn);
constexpr Member kLineOwn[] = {{u"StartPoint", Access::ReadWrite}, {u"EndPoint", Access::ReadWrite}};
// Lines read and write their start through the same insertion field that other kinds use.
constexpr auto kLineMembers = JoinedMembers(kCommonMembers, kLineOwn);
constexpr Member kCircleOwn[] = {{u"Center", Access::ReadWrite}, {u"Radius", Access::ReadWrite}};
// A circle's Center is stored in the insertion field, and Radius has its own field.
constexpr auto kCircleMembers = JoinedMembers(kCommonMembers, kCircleOwn);

// An entity wrapper holds only the handle and the kind fixed at creation. Every call finds the
// entity again through Self, so a wrapper outlives erasure of its entity and fails only when used.
class EntityObject final : public SimObject {
public:
    EntityObject(std::shared_ptr<HostState> state, std::uint64_t handle, EntityKind kind)
        : SimObject(std::move(state)), handle_(handle), kind_(kind) {}

    // The label joins the kind name and the formatted handle.
    std::u16string Label() const override { return std::u16string(KindName(kind_)) + u" " + FormatHandle(handle_); }

protected:
    // The table follows kind_, the kind given at construction. Kinds outside the switch get only
    // the common members.
    std::span<const Member> Members() const override {
        switch (kind_) {
            case EntityKind::Text: return kTextMembers;
            case EntityKind::Attribute: return kAttributeMembers;
            case EntityKind::MText: return kMTextMembers;
            case EntityKind::BlockReference: return kBlockReferenceMembers;
            case EntityKind::Line: return kLineMembers;
            case EntityKind::Circle: return kCircleMembers;
        }
        return kCommonMembers;
    }

    // InsertionPoint, StartPoint and Center all read the single insertion field, so each kind's
    // position lives in one place. EffectiveName falls back to the block name when no effective
    // name is stored.
    Variant Read(std::u16string_view m) override {
        const Entity& e = Self();
        if (m == u"Handle") return Variant(FormatHandle(e.handle));
        if (m == u"EntityName" || m == u"ObjectName") return Variant(std::u16string(ClassName(e.kind)));
        if (m == u"TextString") return Variant(e.textString);
        if (m == u"StyleName") return Variant(e.styleName);
        if (m == u"Height") return Variant(e.height);
        if (m == u"InsertionPoint" || m == u"StartPoint" || m == u"Center") return Variant(e.insertion);
        if (m == u"TagString") return Variant(e.tag);
        if (m == u"AttachmentPoint") return Variant(e.attachmentPoint);
        if (m == u"Width") return Variant(e.width);
        if (m == u"Name") return Variant(e.blockName);
        if (m == u"EffectiveName") return Variant(e.effectiveName.empty() ? e.blockName : e.effectiveName);
        if (m == u"HasAttributes") return Variant(!e.attributes.empty());
        if (m == u"EndPoint") return Variant(e.end);
        if (m == u"Radius") return Variant(e.radius);
        Unreachable(m);
    }

    // Each write looks the entity up again through Self. Members not handled here go to
    // SimObject::Write.
    void Write(std::u16string_view m, const Variant& v) override {
        Entity& e = Self();
        if (m == u"TextString") {
            e.textString = v.AsString();
        } else if (m == u"StyleName") {
            // A style is accepted only if FindStyle finds it. The name stored is the style's own
            // name as the drawing holds it, not the text that was passed.
            const TextStyle* style = state().drawing.FindStyle(v.AsString());
            if (!style) ThrowHostError(u"Key not found");
            e.styleName = style->name;
        } else if (m == u"Height" || m == u"Radius") {
            const double d = v.AsDouble();
            // The test `!(d > 0)` rejects zero, negatives and NaN alike.
            if (!(d > 0)) InvalidArgument(m);
            (m == u"Height" ? e.height : e.radius) = d;
        } else if (m == u"InsertionPoint" || m == u"StartPoint" || m == u"Center") {
            e.insertion = v.AsPoint();
        } else if (m == u"EndPoint") {
            e.end = v.AsPoint();
        } else if (m == u"TagString") {
            e.tag = v.AsString();
        } else if (m == u"AttachmentPoint") {
            const auto point = v.AsInt();
            // Only attachment points 1 to 9 are taken.
            if (point < 1 || point > 9) InvalidArgument(m);
            e.attachmentPoint = point;
        } else if (m == u"Width") {
            const double d = v.AsDouble();
            // Width allows zero, but rejects negatives and NaN.
            if (!(d >= 0)) InvalidArgument(m);
            e.width = d;
        } else {
            SimObject::Write(m, v);
        }
    }

    Variant Invoke(std::u16string_view m, std::span<Arg> args) override {
        if (m == u"Update") {
            // Update takes no arguments and counts the call per handle in state().updates.
            RequireArgs(args, 0, 0);
            ++state().updates[Self().handle];
            return {};
        }
        if (m == u"Copy") {
            RequireArgs(args, 0, 0);
            // See Copy: the result is a new wrapper for the new entity.
            return Variant(Copy());
        }
        if (m == u"Move") {
            // Move takes exactly two points. The insertion, the end point and every attribute's
            // insertion are shifted by to − from, so an attribute keeps its place relative to its
            // block.
            RequireArgs(args, 2, 2);
            const Point from = args[0].value.AsPoint();
            const Point to = args[1].value.AsPoint();
            Entity& e = Self();
            e.insertion = Translated(e.insertion, from, to);
            e.end = Translated(e.end, from, to);
            for (auto& a : e.attributes) a.insertion = Translated(a.insertion, from, to);
            return {};
        }
        if (m == u"GetAttributes") {
            RequireArgs(args, 0, 0);
            // The result is an array of dispatch values, one new wrapper per attribute, in stored
            // order. It is empty when there are none.
            host::VariantArray list{host::VarType::Dispatch, {}, {}};
            for (const auto& a : Self().attributes) list.items.emplace_back(MakeEntityObject(shared(), a));
            return Variant(std::move(list));
        }
        return SimObject::Invoke(m, args);
    }

private:
    // Looks the entity up by handle on every use. A wrapper whose entity is gone raises "Object
    // was erased".
    Entity& Self() const {
        Entity* e = state().drawing.FindEntity(handle_);
        if (!e) ThrowHostError(u"Object was erased");
        return *e;
    }

    // A new entity with every property of this one and a handle of its own, added to the
    // drawing. A copied attribute joins its block reference's attributes.
    DispatchPtr Copy() {
        // The copy is made from the entity's current data. Its labels and its attributes' labels
        // are cleared, so names given to the source do not carry over.
        Drawing& drawing = state().drawing;
        Entity copy = Self();
        copy.label.clear();
        for (auto& a : copy.attributes) a.label.clear();
        // An attribute is not added to the drawing itself. It takes the next free handle and is
        // appended to its owner's attribute list, and the wrapper is made from that stored
        // element.
        if (copy.kind == EntityKind::Attribute) {
            Entity* owner = drawing.OwnerOf(handle_);
            copy.handle = drawing.nextHandle++;
            owner->attributes.push_back(std::move(copy));
            return MakeEntityObject(shared(), owner->attributes.back());
        }
        // Other kinds go through drawing.Add, and the wrapper is made from the entity as stored
        // there.
        return MakeEntityObject(shared(), drawing.Add(std::move(copy)));
    }

    std::uint64_t handle_;
    EntityKind kind_;
};

// ---- Text styles ----

constexpr Member kTextStyleMembers[] = {
    {u"Name", Access::Read}, {u"FontFile", Access::ReadWrite}, {u"TextGenerationFlag", Access::ReadWrite}};

// A style wrapper is keyed by name_ and finds the style again on every call.
class TextStyleObject final : public SimObject {
public:
    TextStyleObject(std::shared_ptr<HostState> state, std::u16string name) : SimObject(std::move(state)), name_(std::move(name)) {}
    std::u16string Label() const override { return u"TextStyle " + name_; }
    // Read by DocumentObject::Write when a script assigns ActiveTextStyle.
    const std::u16string& name() const { return name_; }

protected:
    // Name is read-only. FontFile and TextGenerationFlag can be written, and the flag is stored as
    // given by AsInt without a range check.
    std::span<const Member> Members() const override { return kTextStyleMembers; }
    Variant Read(std::u16string_view m) override {
        const TextStyle& s = Self();
        if (m == u"Name") return Variant(s.name);
        if (m == u"FontFile") return Variant(s.fontFile);
        if (m == u"TextGenerationFlag") return Variant(s.generationFlag);
        Unreachable(m);
    }
    void Write(std::u16string_view m, const Variant& v) override {
        TextStyle& s = Self();
        if (m == u"FontFile") s.fontFile = v.AsString();
        else if (m == u"TextGenerationFlag") s.generationFlag = v.AsInt();
        else SimObject::Write(m, v);
    }

private:
    // A style that can no longer be found under name_ raises "Object was erased".
    TextStyle& Self() const {
        TextStyle* s = state().drawing.FindStyle(name_);
        if (!s) ThrowHostError(u"Object was erased");
        return *s;
    }
    std::u16string name_;
};

constexpr Member kTextStylesMembers[] = {{u"Item", Access::Method}, {u"Count", Access::Read}};

// The collection of the drawing's styles. Item looks each one up when it is called.
class TextStylesObject final : public SimObject {
public:
    using SimObject::SimObject;
    std::u16string Label() const override { return u"TextStyles"; }

protected:
    std::span<const Member> Members() const override { return kTextStylesMembers; }
    Variant Read(std::u16string_view m) override {
        // Count is the number of styles in the drawing, as a 32-bit integer.
        if (m == u"Count") return Variant(static_cast<std::int32_t>(state().drawing.styles.size()));
        Unreachable(m);
    }
    Variant Invoke(std::u16string_view m, std::span<Arg> args) override {
        if (m != u"Item") return SimObject::Invoke(m, args);
        RequireArgs(args, 1, 1);
        const Variant& key = args[0].value;
        const auto& styles = state().drawing.styles;
        // A string key selects by name through FindStyle. Any other key is read as a zero-based
        // index.
        if (key.type() == host::VarType::BStr) {
            const TextStyle* s = state().drawing.FindStyle(key.AsString());
            if (!s) ThrowHostError(u"Key not found");
            return Variant(DispatchPtr(std::make_shared<TextStyleObject>(shared(), s->name)));
        }
        // With three styles, indexes 0 to 2 are valid, and 3 or −1 raise "Invalid index". The
        // wrapper keeps the style's stored name.
        const auto index = key.AsInt();
        if (index < 0 || static_cast<std::size_t>(index) >= styles.size()) ThrowHostError(u"Invalid index");
        return Variant(DispatchPtr(std::make_shared<TextStyleObject>(shared(), styles[static_cast<std::size_t>(index)].name)));
    }
};

// ---- Selection sets ----

// Whether `e` passes a selection filter. Only the entity type (group code 0) is simulated: a
// comma-separated list of DXF names, compared without regard to case, "*" for any.
bool PassesFilter(HostState& state, const Entity& e, const std::vector<std::pair<std::int32_t, std::u16string>>& filter) {
    // Every pair must pass, so an empty filter passes all entities. The names are split at commas.
    // "TEXT,MTEXT" yields "TEXT", then "MTEXT", after which start becomes 11, past the size of 10,
    // and the loop ends. An empty value yields one empty name, which matches nothing. The first
    // pair with a nonzero code stops the call with a script error.
    for (const auto& [code, value] : filter) {
        if (code != 0) state.ScriptError("selection filters on group code " + std::to_string(code) + " are not simulated");
        bool any = false;
        std::size_t start = 0;
        while (start <= value.size()) {
            const auto comma = std::min(value.find(u',', start), value.size());
            const auto name = value.substr(start, comma - start);
            if (name == u"*" || EqualsIgnoringCase(name, DxfName(e.kind))) any = true;
            start = comma + 1;
        }
        if (!any) return false;
    }
    return true;
}

// Name and Count are readable, and the other four members are methods.
constexpr Member kSelectionSetMembers[] = {
    {u"Name", Access::Read},       {u"Count", Access::Read},         {u"Item", Access::Method},
    {u"SelectOnScreen", Access::Method}, {u"Delete", Access::Method}, {u"Clear", Access::Method},
};

// A selection set wrapper is keyed by id_. name_ is kept for the label, while Read takes Name from
// the stored set.
class SelectionSetObject final : public SimObject {
public:
    SelectionSetObject(std::shared_ptr<HostState> state, std::uint64_t id, std::u16string name)
        : SimObject(std::move(state)), id_(id), name_(std::move(name)) {}
    std::u16string Label() const override { return u"SelectionSet " + name_; }

protected:
    std::span<const Member> Members() const override { return kSelectionSetMembers; }
    // Both Name and Count read the stored set, so an erased set raises "Object was erased".
    Variant Read(std::u16string_view m) override {
        if (m == u"Name") return Variant(Self().name);
        if (m == u"Count") return Variant(static_cast<std::int32_t>(Self().items.size()));
        Unreachable(m);
    }
    Variant Invoke(std::u16string_view m, std::span<Arg> args) override {
        if (m == u"Item") {
            RequireArgs(args, 1, 1);
            const auto& items = Self().items;
            // Items are handles, indexed from zero. A handle whose entity has since been erased
            // raises "Object was erased", not "Invalid index".
            const auto index = args[0].value.AsInt();
            if (index < 0 || static_cast<std::size_t>(index) >= items.size()) ThrowHostError(u"Invalid index");
            const Entity* e = state().drawing.FindEntity(items[static_cast<std::size_t>(index)]);
            if (!e) ThrowHostError(u"Object was erased");
            return Variant(MakeEntityObject(shared(), *e));
        }
        if (m == u"SelectOnScreen") {
            SelectOnScreen(args);
            return {};
        }
        if (m == u"Delete") {
            RequireArgs(args, 0, 0);
            // Self is called first, so deleting a set that is already gone fails rather than doing
            // nothing. The set is then removed from state by id.
            Self();
            std::erase_if(state().selectionSets, [&](const SelectionSetData& s) { return s.id == id_; });
            return {};
        }
        if (m == u"Clear") {
            RequireArgs(args, 0, 0);
            // Clear empties the handle list but keeps the set.
            Self().items.clear();
            return {};
        }
        return SimObject::Invoke(m, args);
    }

private:
    // Finds the set by id on every call. A deleted set raises "Object was erased".
    SelectionSetData& Self() const {
        SelectionSetData* s = state().FindSelectionSet(id_);
        if (!s) ThrowHostError(u"Object was erased");
        return *s;
    }

    // Accepts no arguments or exactly two. Any other count goes to RequireArgs(2, 2) so that it
    // raises that check's error. Self runs before the prompt, so an erased set fails without using
    // up a scripted answer.
    void SelectOnScreen(std::span<Arg> args) {
        if (args.size() != 0 && args.size() != 2) RequireArgs(args, 2, 2);
        Self();
        std::vector<std::pair<std::int32_t, std::u16string>> filter;
        if (args.size() == 2) {
            // The host insists on the array types: 16-bit integers for the codes, variants for the values.
            const auto& types = args[0].value.AsArray();
            // The two arrays pair up element by element, a type code with a value, so their
            // lengths must match.
            const auto& values = args[1].value.AsArray();
            if (types.element != host::VarType::I2) InvalidArgument(u"FilterType in SelectOnScreen");
            if (values.element != host::VarType::Variant || values.items.size() != types.items.size()) {
                InvalidArgument(u"FilterData in SelectOnScreen");
            }
            for (std::size_t i = 0; i < types.items.size(); ++i) {
                filter.emplace_back(types.items[i].AsInt(), values.items[i].AsString());
            }
        }
        HostState& st = state();
        ShowPrompt(st, u"Select entities:");
        // Consumes the next scripted answer. Esc cancels, Enter leaves the set unchanged, and any
        // answer other than a selection is a script error.
        const UserAnswer answer = st.NextAnswer("SelectOnScreen", u"Select entities:");
        if (answer.kind == UserAnswer::Kind::Escape) ThrowHostError(std::u16string(kCancelled));
        if (answer.kind == UserAnswer::Kind::Enter) return;  // nothing selected
        if (answer.kind != UserAnswer::Kind::Select) WrongAnswer(st, "SelectOnScreen", answer);
        std::vector<std::uint64_t> chosen;
        // Each name in the answer must name an entity. An attribute is replaced by its block
        // reference before filtering, so the filter sees the reference's kind.
        for (const auto& name : answer.selection) {
            const Entity* e = st.FindNamed(name);
            if (!e) st.ScriptError("the selection names no entity \"" + name + "\"");
            // Attributes are selected through their block reference.
            if (e->kind == EntityKind::Attribute) e = st.drawing.OwnerOf(e->handle);
            if (PassesFilter(st, *e, filter)) chosen.push_back(e->handle);
        }
        // Self is called again for the items. New handles are appended in answer order, and
        // handles already in the set are skipped, so repeated selections add to the set without
        // duplicates.
        auto& items = Self().items;
        for (const auto h : chosen) {
            if (std::find(items.begin(), items.end(), h) == items.end()) items.push_back(h);
        }
    }

    std::uint64_t id_;
    std::u16string name_;
};

// Add and Item are methods, and Count is readable.
constexpr Member kSelectionSetsMembers[] = {{u"Add", Access::Method}, {u"Item", Access::Method}, {u"Count", Access::Read}};

class SelectionSetsObject final : public SimObject {
public:
    using SimObject::SimObject;
    std::u16string Label() const override { return u"SelectionSets"; }

protected:
    std::span<const Member> Members() const override { return kSelectionSetsMembers; }
    Variant Read(std::u16string_view m) override {
        // Count is the number of selection sets in state.
        if (m == u"Count") return Variant(static_cast<std::int32_t>(state().selectionSets.size()));
        Unreachable(m);
    }
    Variant Invoke(std::u16string_view m, std::span<Arg> args) override {
        auto& sets = state().selectionSets;
        if (m == u"Add") {
            // Add needs a non-empty name. Names are compared without regard to case, so "ss1"
            // collides with an existing "SS1" and raises "Duplicate record name".
            RequireArgs(args, 1, 1);
            const std::u16string name = args[0].value.AsString();
            if (name.empty()) InvalidArgument(u"Name in Add");
            for (const auto& s : sets) {
                if (EqualsIgnoringCase(s.name, name)) ThrowHostError(u"Duplicate record name");
            }
            // Each new set takes the next id from nextSelectionSetId, which is then advanced.
            sets.push_back(SelectionSetData{state().nextSelectionSetId++, name, {}});
            return Wrap(sets.back());
        }
        if (m == u"Item") {
            RequireArgs(args, 1, 1);
            const Variant& key = args[0].value;
            // A string key finds a set by name, ignoring case. Any other key is a zero-based index
            // into the sets in the order they were added.
            if (key.type() == host::VarType::BStr) {
                for (const auto& s : sets) {
                    if (EqualsIgnoringCase(s.name, key.AsString())) return Wrap(s);
                }
                ThrowHostError(u"Key not found");
            }
            const auto index = key.AsInt();
            if (index < 0 || static_cast<std::size_t>(index) >= sets.size()) ThrowHostError(u"Invalid index");
            return Wrap(sets[static_cast<std::size_t>(index)]);
        }
        return SimObject::Invoke(m, args);
    }

private:
    // Makes a new wrapper from the set's id and name. Two wrappers for one set share its stored
    // data.
    Variant Wrap(const SelectionSetData& s) {
        return Variant(DispatchPtr(std::make_shared<SelectionSetObject>(shared(), s.id, s.name)));
    }
};

// ---- The host's command line ----

// EXPLODE on one entity of the drawing. A multiline text becomes one single-line text per
// non-empty paragraph, with its style and height, the first at its insertion point and each
// next 1.5 heights lower (an empty paragraph keeps its line free); its formatting codes are not
// interpreted. Texts, lines and circles cannot be exploded.
std::string Explode(HostState& st, const Entity& target) {
    // A block reference stops the call with a script error. Any other kind that is not multiline
    // text leaves the drawing unchanged and only returns a message.
    Drawing& drawing = st.drawing;
    if (target.kind == EntityKind::BlockReference) st.ScriptError("exploding a block reference is not simulated");
    if (target.kind != EntityKind::MText) return "cannot explode " + Utf16ToUtf8(FormatHandle(target.handle));
    // The entity is copied before Erase, because `target` refers to drawing data that erasing
    // removes.
    const Entity text = target;  // the entity goes before its parts are added
    drawing.Erase(text.handle);
    std::string made;
    const auto paragraphs = SplitParagraphs(text.textString);
    // The index i counts empty paragraphs too, so they leave a gap. With height 2.5, y = 10 and
    // the paragraphs "A", "", "B", A lands at y = 10 and B at 10 − 1.5 × 2.5 × 2 = 2.5.
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (paragraphs[i].empty()) continue;
        Entity part;
        part.kind = EntityKind::Text;
        part.textString = paragraphs[i];
        part.styleName = text.styleName;
        part.height = text.height;
        part.insertion = text.insertion;
        part.insertion.y -= 1.5 * text.height * static_cast<double>(i);
        const Entity& added = drawing.Add(std::move(part));
        made += (made.empty() ? "" : ", ") + Utf16ToUtf8(FormatHandle(added.handle));
    }
    // The returned text is stored as the command's effect, for example "exploded 2A into 2B, 2C".
    return "exploded " + Utf16ToUtf8(FormatHandle(text.handle)) + " into " + (made.empty() ? "nothing" : made);
}

// The handle H of a command string `EXPLODE (handent "H")  `, as the host's command line reads
// it: the Lisp expression selects the entity of that handle, the blanks end the selection.
std::optional<std::u16string> ExplodedHandle(std::u16string_view upper) {
    // Expects the upper-cased command. The size test requires at least one character between head
    // and tail, so "EXPLODE (HANDENT \"2F\")  " yields "2F", and a string that is only head and
    // tail yields nothing.
    constexpr std::u16string_view head = u"EXPLODE (HANDENT \"";
    constexpr std::u16string_view tail = u"\")  ";
    if (upper.size() <= head.size() + tail.size() || !upper.starts_with(head) || !upper.ends_with(tail)) return std::nullopt;
    return std::u16string(upper.substr(head.size(), upper.size() - head.size() - tail.size()));
}

// Strips only trailing spaces and newlines.
std::u16string TrimRight(std::u16string s) {
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\n')) s.pop_back();
    return s;
}

// A complete command line as the host takes it: a blank is Enter. Only the strings the add-in
// sends are understood; anything else is unknown.
std::string CarryOut(HostState& st, const std::u16string& text) {
    // Matching uses an ASCII upper-cased copy of the text. REDRAW may end in any mix of blanks and
    // newlines. The EXPLODE L form must match exactly, with two trailing blanks, and explodes the
    // last entity in the drawing's list.
    const std::u16string upper = UpperAscii(text);
    if (TrimRight(upper) == u"REDRAW") {
        ++st.redraws;
        return "redraw";
    }
    if (upper == u"EXPLODE L  ") {  // EXPLODE, Enter, Last, Enter, Enter to end the selection
        return st.drawing.entities.empty() ? "nothing to explode" : Explode(st, st.drawing.entities.back());
    }
    // For the handle form, a handle that does not parse or finds no entity gives a message and
    // changes nothing.
    if (const auto handle = ExplodedHandle(upper)) {
        const auto parsed = ParseHandle(*handle);
        const Entity* target = parsed ? st.drawing.FindEntity(*parsed) : nullptr;
        return target ? Explode(st, *target) : "no entity " + Utf16ToUtf8(*handle) + " to explode";
    }
    // This string is compared with the original text, so its case must match.
    if (text == u"(princ \"\\n\") ") return "princ";
    return "unknown";
}

// SendCommand only queues the string: the host reads its command line once the script's call
// has returned.
void SendCommand(HostState& st, const std::u16string& text) { st.commands.push_back(SentCommand{text, "queued"}); }

}  // namespace

// Processes the queued strings from commandsRun onward, each in turn, appending each to the typed
// line. For example, "REDR" followed by "AW\n" leaves the first "pending" until the second
// arrives. Then the line "REDRAW\n" runs, the first is marked "joined to the next" and the second
// "redraw".
void RunSentCommands(HostState& st) {
    while (st.commandsRun < st.commands.size()) {
        // commandsRun is advanced before the string is handled, so a string is never run twice.
        const std::size_t index = st.commandsRun++;
        st.commandLineText += st.commands[index].text;
        st.pendingCommands.push_back(index);
        const std::u16string& line = st.commandLineText;
        // Without its ending blank or newline the text stays typed, in front of what comes next.
        if (line.empty() || (line.back() != u' ' && line.back() != u'\n')) {
            st.commands[index].effect = "pending";
            continue;
        }
        // The buffer and the pending list are both emptied, so the next string starts a new line.
        const std::u16string complete = std::exchange(st.commandLineText, std::u16string());
        const std::vector<std::size_t> parts = std::exchange(st.pendingCommands, {});
        // The parts include the current index, but its effect is overwritten on the following
        // lines.
        for (const std::size_t part : parts) st.commands[part].effect = "joined to the next";
        st.commands[index].effect = "explode failed";  // what stays when the explosion is a fault of the script
        // A host error thrown while carrying out the line leaves "explode failed" as the effect.
        // Later strings are still processed.
        try {
            st.commands[index].effect = CarryOut(st, complete);
        } catch (const host::AutomationError&) {
            // The script error is recorded; the command line goes on with the next string.
        }
    }
}

// Distinct handles give ids 16 apart. For example, handle 3 gives the base plus 48.
std::int64_t ObjectIdOf(std::uint64_t handle) {
    // Object ids are addresses in the host's memory: 64-bit numbers unrelated to the handle.
    return static_cast<std::int64_t>(0x7FF6A0000000ULL + handle * 16);
}

namespace {

// ---- Utility: the prompts ----

constexpr Member kUtilityMembers[] = {
    {u"GetEntity", Access::Method}, {u"GetSubEntity", Access::Method}, {u"GetPoint", Access::Method},
    {u"GetDistance", Access::Method}, {u"Prompt", Access::Method},
};

// The user prompts. Each prompting call shows its prompt, then consumes the next scripted answer
// through NextAnswer.
class UtilityObject final : public SimObject {
public:
    using SimObject::SimObject;
    std::u16string Label() const override { return u"Utility"; }

protected:
    std::span<const Member> Members() const override { return kUtilityMembers; }
    // Every member in the table is a method, so there is nothing to read.
    Variant Read(std::u16string_view m) override { Unreachable(m); }
    Variant Invoke(std::u16string_view m, std::span<Arg> args) override {
        if (m == u"GetEntity") return Pick(args, false);
        if (m == u"GetSubEntity") return Pick(args, true);
        if (m == u"GetPoint") return GetPoint(args);
        if (m == u"GetDistance") return GetDistance(args);
        if (m == u"Prompt") {
            RequireArgs(args, 1, 1);
            // Prompt only echoes its text onto the command line and consumes no answer.
            ShowPrompt(state(), args[0].value.AsString());
            return {};
        }
        return SimObject::Invoke(m, args);
    }

private:
    // GetEntity (object, point, [prompt]); GetSubEntity (object, point, matrix, context,
    // [prompt]). GetSubEntity fills all four: the matrix that maps the picked entity into the
    // drawing (a 4x4 array of doubles, the identity here: blocks are not transformed), and the
    // context, the object ids of the block references it is nested in (64-bit integers; no
    // value for an entity that is not nested). A pick in empty space fails and sets ERRNO to 7;
    // Enter fails as a keyword would and sets it to 52.
    Variant Pick(std::span<Arg> args, bool sub) {
        // GetEntity has two output arguments and GetSubEntity four, each optionally followed by a
        // prompt. RequireOut checks every output position before anything is shown.
        const std::size_t outs = sub ? 4 : 2;
        const std::string member = sub ? "GetSubEntity" : "GetEntity";
        RequireArgs(args, outs, outs + 1);
        for (std::size_t i = 0; i < outs; ++i) RequireOut(args[i], i);
        const std::u16string prompt = args.size() > outs ? PromptArg(args[outs]) : u"";
        HostState& st = state();
        ShowPrompt(st, prompt);
        const UserAnswer answer = st.NextAnswer(member, prompt);
        // The outputs are reset to empty before the answer is examined, so a cancelled or failed
        // pick leaves them empty.
        for (std::size_t i = 0; i < outs; ++i) args[i].value = Variant();
        switch (answer.kind) {
            case UserAnswer::Kind::Escape: ThrowHostError(std::u16string(kCancelled));
            case UserAnswer::Kind::PickNothing:
                st.drawing.variables[u"ERRNO"] = Variant(kErrnoPickFailed);
                ThrowHostError(sub ? u"Method 'GetSubEntity' of object 'IAcadUtility' failed" : std::u16string(kPickFailed));
            case UserAnswer::Kind::Enter:
                st.drawing.variables[u"ERRNO"] = Variant(kErrnoNullResponse);
                // Enter raises the keyword-input error, not the pick error.
                throw host::AutomationError(kKeywordInput, std::u16string(kKeywordInputText));
            case UserAnswer::Kind::Pick: break;
            default: WrongAnswer(st, member, answer);
        }
        // The picked name must name an entity of the drawing. For an attribute, GetEntity returns
        // its block reference, while GetSubEntity returns the attribute itself and reports the
        // reference in the context.
        const Entity* e = st.FindNamed(answer.entity);
        if (!e) st.ScriptError(member + " picks \"" + answer.entity + "\", which names no entity of the drawing");
        const Entity* owner = e->kind == EntityKind::Attribute ? st.drawing.OwnerOf(e->handle) : nullptr;
        if (!sub && owner) e = owner;
        args[0].value = Variant(MakeEntityObject(shared(), *e));
        // Without a scripted point, the pick lands at PickPoint of the returned entity.
        args[1].value = Variant(answer.point.value_or(PickPoint(*e)));
        if (sub) {
            std::vector<double> identity(16, 0.0);
            // Setting positions 0, 5, 10 and 15 puts ones on the diagonal of a row-major 4 × 4
            // matrix.
            for (std::size_t i = 0; i < 4; ++i) identity[i * 5] = 1.0;
            host::VariantArray matrix = Variant::DoubleArray(std::move(identity)).AsArray();
            matrix.shape = {4, 4};
            args[2].value = Variant(std::move(matrix));
            if (owner) args[3].value = Variant::Int64Array({ObjectIdOf(owner->handle)});
        }
        return {};
    }

    // The prompt of a prompting method: text, or left out.
    static std::u16string PromptArg(const Arg& arg) { return arg.value.IsMissing() ? u"" : arg.value.AsString(); }

    // The base point of GetPoint and GetDistance: a point, or left out (VT_ERROR with
    // DISP_E_PARAMNOTFOUND). An empty value is no point: the host refuses it.
    static std::optional<Point> BasePoint(std::span<Arg> args, std::u16string_view member) {
        // A missing argument means no base point. An empty value raises "Invalid argument Point in
        // …", and anything else must convert to a point.
        if (args.empty() || args[0].value.IsMissing()) return std::nullopt;
        if (args[0].value.IsEmpty()) InvalidArgument(u"Point in " + std::u16string(member));
        return args[0].value.AsPoint();
    }

    // Esc and Enter at a point or distance prompt.
    static void EndOfInput(const UserAnswer& answer) {
        // Checked before the answer's kind, so Esc and Enter fail the same way for both prompts.
        if (answer.kind == UserAnswer::Kind::Escape) ThrowHostError(std::u16string(kCancelled));
        if (answer.kind == UserAnswer::Kind::Enter) throw host::AutomationError(kKeywordInput, std::u16string(kKeywordInputText));
    }

    // GetPoint ([base], [prompt]).
    Variant GetPoint(std::span<Arg> args) {
        // The base point is checked and then discarded, so a bad base still fails before the
        // prompt is shown.
        RequireArgs(args, 0, 2);
        (void)BasePoint(args, u"GetPoint");
        const std::u16string prompt = args.size() > 1 ? PromptArg(args[1]) : u"";
        HostState& st = state();
        ShowPrompt(st, prompt);
        const UserAnswer answer = st.NextAnswer("GetPoint", prompt);
        EndOfInput(answer);
        if (answer.kind != UserAnswer::Kind::Point) WrongAnswer(st, "GetPoint", answer);
        return Variant(*answer.point);
    }

    // GetDistance ([base], [prompt]): a typed number, or the distance to a picked point.
    Variant GetDistance(std::span<Arg> args) {
        // With a base point, a picked point gives the straight-line distance. For example, base
        // (0,0,0) and point (3,4,0) give 5. A typed distance is returned as it is.
        RequireArgs(args, 0, 2);
        const std::optional<Point> base = BasePoint(args, u"GetDistance");
        const std::u16string prompt = args.size() > 1 ? PromptArg(args[1]) : u"";
        HostState& st = state();
        ShowPrompt(st, prompt);
        const UserAnswer answer = st.NextAnswer("GetDistance", prompt);
        EndOfInput(answer);
        switch (answer.kind) {
            case UserAnswer::Kind::Distance: return Variant(answer.distance);
            case UserAnswer::Kind::Point: {
                if (!base) st.ScriptError("GetDistance without a base point cannot take a single point");
                const Point& p = *answer.point;
                return Variant(std::sqrt((p.x - base->x) * (p.x - base->x) + (p.y - base->y) * (p.y - base->y) +
                                         (p.z - base->z) * (p.z - base->z)));
            }
            default: WrongAnswer(st, "GetDistance", answer);
        }
    }
};

// ---- Layout and its block ----

constexpr Member kBlockMembers[] = {{u"Name", Access::Read}, {u"Count", Access::Read}, {u"AddMText", Access::Method}};

// The model space block, or the paper space block of the layout.
class BlockObject final : public SimObject {
public:
    // paper_ chooses which block this is: paper space when true, model space when false.
    BlockObject(std::shared_ptr<HostState> state, bool paper) : SimObject(std::move(state)), paper_(paper) {}
    std::u16string Label() const override { return paper_ ? u"PaperSpace" : u"ModelSpace"; }

protected:
    std::span<const Member> Members() const override { return kBlockMembers; }
    Variant Read(std::u16string_view m) override {
        if (m == u"Name") return Variant(paper_ ? u"*Paper_Space" : u"*Model_Space");
        // Count covers only the entities whose paperSpace flag matches this block.
        if (m == u"Count") {
            const auto& entities = state().drawing.entities;
            return Variant(static_cast<std::int32_t>(std::count_if(entities.begin(), entities.end(), [&](const Entity& e) { return e.paperSpace == paper_; })));
        }
        Unreachable(m);
    }
    // AddMText (insertion point, width, text): a new multiline text in the active style at the
    // drawing's TEXTSIZE, attached at its top left.
    Variant Invoke(std::u16string_view m, std::span<Arg> args) override {
        // AddMText takes exactly three arguments. A negative or NaN width raises an error, and
        // zero is allowed.
        if (m != u"AddMText") return SimObject::Invoke(m, args);
        RequireArgs(args, 3, 3);
        Entity mtext;
        mtext.kind = EntityKind::MText;
        mtext.insertion = args[0].value.AsPoint();
        mtext.width = args[1].value.AsDouble();
        if (!(mtext.width >= 0)) InvalidArgument(u"Width in AddMText");
        mtext.textString = args[2].value.AsString();
        Drawing& drawing = state().drawing;
        mtext.styleName = drawing.activeStyle;
        const auto size = drawing.variables.find(u"TEXTSIZE");
        // When the drawing has no TEXTSIZE, the height falls back to DefaultVariable's TEXTSIZE
        // value.
        mtext.height = size != drawing.variables.end() ? size->second.AsDouble() : DefaultVariable(u"TEXTSIZE")->AsDouble();
        mtext.attachmentPoint = 1;
        mtext.paperSpace = paper_;
        // The new entity goes into this block's space, and the result wraps the entity as added to
        // the drawing.
        return Variant(MakeEntityObject(shared(), drawing.Add(std::move(mtext))));
    }

private:
    bool paper_;
};

constexpr Member kLayoutMembers[] = {{u"Name", Access::Read}, {u"Block", Access::Read}};

// The active layout: "Model", or a paper layout whose block is paper space (also while the user
// works in one of its model space viewports).
class LayoutObject final : public SimObject {
public:
    using SimObject::SimObject;
    // The layout reads the current space on every call and returns no stored state.
    std::u16string Label() const override { return u"Layout"; }

protected:
    std::span<const Member> Members() const override { return kLayoutMembers; }
    Variant Read(std::u16string_view m) override {
        // Any space other than Model counts as paper, including work in a model space viewport.
        // Block then gives the paper space block.
        const bool paper = state().drawing.space != WorkSpace::Model;
        if (m == u"Name") return Variant(paper ? u"Layout1" : u"Model");
        if (m == u"Block") return Variant(DispatchPtr(std::make_shared<BlockObject>(shared(), paper)));
        Unreachable(m);
    }
};

// ---- Document and application ----

constexpr Member kDocumentMembers[] = {
    {u"Name", Access::Read},           {u"GetVariable", Access::Method},      {u"SetVariable", Access::Method},
    {u"HandleToObject", Access::Method}, {u"Utility", Access::Read},          {u"TextStyles", Access::Read},
    {u"ActiveTextStyle", Access::ReadWrite}, {u"SelectionSets", Access::Read}, {u"ActiveLayout", Access::Read},
    {u"ModelSpace", Access::Read},     {u"SendCommand", Access::Method},     {u"PaperSpace", Access::Read},
    {u"ActiveSpace", Access::Read},    {u"MSpace", Access::Read},
};

// Each Read of an object member returns a new wrapper over the same shared state, so wrappers from
// separate reads see the same data.
class DocumentObject final : public SimObject {
public:
    using SimObject::SimObject;
    std::u16string Label() const override { return u"Document"; }

protected:
    std::span<const Member> Members() const override { return kDocumentMembers; }
    Variant Read(std::u16string_view m) override {
        Drawing& drawing = state().drawing;
        if (m == u"Name") return Variant(drawing.name);
        if (m == u"Utility") return Object<UtilityObject>();
        if (m == u"TextStyles") return Object<TextStylesObject>();
        if (m == u"SelectionSets") return Object<SelectionSetsObject>();
        if (m == u"ActiveLayout") return Object<LayoutObject>();
        if (m == u"ModelSpace") return Variant(DispatchPtr(std::make_shared<BlockObject>(shared(), false)));
        if (m == u"PaperSpace") return Variant(DispatchPtr(std::make_shared<BlockObject>(shared(), true)));
        // acPaperSpace 0, acModelSpace 1; MSpace: a model space viewport of the layout is current.
        if (m == u"ActiveSpace") return Variant(std::int32_t{drawing.space == WorkSpace::Model ? 1 : 0});
        if (m == u"MSpace") return Variant(drawing.space == WorkSpace::ModelViewport);
        if (m == u"ActiveTextStyle") {
            // The active style is stored by name, so if that style is gone, reading it raises "Key
            // not found".
            const TextStyle* s = drawing.FindStyle(drawing.activeStyle);
            if (!s) ThrowHostError(u"Key not found");
            return Variant(DispatchPtr(std::make_shared<TextStyleObject>(shared(), s->name)));
        }
        Unreachable(m);
    }
    void Write(std::u16string_view m, const Variant& v) override {
        // Only ActiveTextStyle is written here. The value must be a style wrapper made by this
        // simulator, because other dispatch values fail the dynamic_cast and raise an invalid
        // argument error. The name is stored without checking that the style still exists.
        if (m != u"ActiveTextStyle") return SimObject::Write(m, v);
        const auto* style = dynamic_cast<const TextStyleObject*>(v.AsDispatch().get());
        if (!style) InvalidArgument(u"ActiveTextStyle");
        state().drawing.activeStyle = style->name();
    }
    Variant Invoke(std::u16string_view m, std::span<Arg> args) override {
        Drawing& drawing = state().drawing;
        if (m == u"GetVariable") {
            RequireArgs(args, 1, 1);
            // Names are upper-cased, so "userI1" finds "USERI1". A value stored in the drawing
            // takes precedence over the built-in default.
            const auto name = UpperAscii(args[0].value.AsString());
            if (const auto it = drawing.variables.find(name); it != drawing.variables.end()) return it->second;
            if (auto v = DefaultVariable(name)) return *v;
            ThrowHostError(u"Error getting system variable");
        }
        if (m == u"SetVariable") {
            RequireArgs(args, 2, 2);
            const auto name = UpperAscii(args[0].value.AsString());
            std::optional<Variant> current;
            if (const auto it = drawing.variables.find(name); it != drawing.variables.end()) current = it->second;
            else current = DefaultVariable(name);
            // Only variables that are stored or have a default can be set, so a script cannot
            // create a new variable.
            if (!current) ThrowHostError(u"Error setting system variable");
            // The variable keeps its type; the value is converted to it.
            const Variant& v = args[1].value;
            // The stored type decides the conversion. TEXTSIZE defaults to a double, so
            // SetVariable("TEXTSIZE", 3) stores 3.0. Every type other than I2, I4 and R8 is stored
            // as a string.
            switch (current->type()) {
                case host::VarType::I2: {
                    const auto i = v.AsInt();
                    // A 16-bit variable accepts only −32768 to 32767.
                    if (i < -32768 || i > 32767) InvalidArgument(u"value in SetVariable");
                    drawing.variables[name] = Variant(static_cast<std::int16_t>(i));
                    break;
                }
                case host::VarType::I4: drawing.variables[name] = Variant(v.AsInt()); break;
                case host::VarType::R8: drawing.variables[name] = Variant(v.AsDouble()); break;
                default: drawing.variables[name] = Variant(v.AsString()); break;
            }
            return {};
        }
        if (m == u"HandleToObject") {
            RequireArgs(args, 1, 1);
            // A handle that does not parse, or that finds no entity, raises "Invalid handle".
            const auto handle = ParseHandle(args[0].value.AsString());
            const Entity* e = handle ? drawing.FindEntity(*handle) : nullptr;
            if (!e) ThrowHostError(u"Invalid handle");
            return Variant(MakeEntityObject(shared(), *e));
        }
        if (m == u"SendCommand") {
            RequireArgs(args, 1, 1);
            // SendCommand only queues the string; see RunSentCommands for when it is carried out.
            SendCommand(state(), args[0].value.AsString());
            return {};
        }
        return SimObject::Invoke(m, args);
    }

private:
    // Builds a new wrapper of type T over the same shared state.
    template <typename T>
    Variant Object() const {
        return Variant(DispatchPtr(std::make_shared<T>(shared())));
    }
};

// The application's members: the active document and the host name, both read-only.
constexpr Member kApplicationMembers[] = {{u"ActiveDocument", Access::Read}, {u"Name", Access::Read}};

class ApplicationObject final : public SimObject {
public:
    using SimObject::SimObject;
    std::u16string Label() const override { return u"Application"; }

protected:
    std::span<const Member> Members() const override { return kApplicationMembers; }
    Variant Read(std::u16string_view m) override {
        // Each read of ActiveDocument makes a new document wrapper over the same shared state.
        if (m == u"ActiveDocument") return Variant(DispatchPtr(std::make_shared<DocumentObject>(shared())));
        if (m == u"Name") return Variant(u"BricsCAD");
        Unreachable(m);
    }
};

}  // namespace

// The entry point of the object tree. The application wrapper holds a shared reference to the
// state, and so does every object reached from it.
DispatchPtr MakeApplication(const std::shared_ptr<HostState>& state) { return std::make_shared<ApplicationObject>(state); }

// Keeps only the entity's handle and kind. Member tables follow that kind, while every data access
// finds the entity again by handle.
DispatchPtr MakeEntityObject(const std::shared_ptr<HostState>& state, const Entity& entity) {
    return std::make_shared<EntityObject>(state, entity.handle, entity.kind);
}

}  // namespace lumo::simhost::detail
