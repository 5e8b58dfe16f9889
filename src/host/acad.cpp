#include "host/acad.h"

#include <array>

namespace lumo::host {
namespace {

template <typename T>
T ObjectOf(const Variant& v) {
    return T(v.AsDispatch());
}

}  // namespace

Dispatch& HostObject::self() const {
    if (!object_) throw AutomationError(hr::kFail, u"Object variable not set");
    return *object_;
}

std::u16string IAcadEntity::Handle() const { return Get(u"Handle").AsString(); }
std::u16string IAcadEntity::EntityName() const {
    try {
        return Get(u"EntityName").AsString();
    } catch (const AutomationError&) {
        return Get(u"ObjectName").AsString();
    }
}
void IAcadEntity::Update() const { self().Call(u"Update"); }
IAcadEntity IAcadEntity::Copy() const { return ObjectOf<IAcadEntity>(self().Call(u"Copy")); }
void IAcadEntity::Move(const Point& from, const Point& to) const { self().Call(u"Move", {Variant(from), Variant(to)}); }

std::u16string IAcadText::TextString() const { return Get(u"TextString").AsString(); }
void IAcadText::TextString(const std::u16string& text) const { Put(u"TextString", Variant(text)); }
std::u16string IAcadText::StyleName() const { return Get(u"StyleName").AsString(); }
double IAcadText::Height() const { return Get(u"Height").AsDouble(); }
Point IAcadText::InsertionPoint() const { return Get(u"InsertionPoint").AsPoint(); }

bool IAcadBlockReference::HasAttributes() const { return Get(u"HasAttributes").AsBool(); }
std::u16string IAcadBlockReference::Name() const { return Get(u"Name").AsString(); }
std::u16string IAcadBlockReference::EffectiveName() const { return Get(u"EffectiveName").AsString(); }
std::vector<IAcadAttributeReference> IAcadBlockReference::GetAttributes() const {
    const Variant result = self().Call(u"GetAttributes");
    std::vector<IAcadAttributeReference> attributes;
    if (result.IsEmpty()) return attributes;
    for (const auto& item : result.AsArray().items) attributes.emplace_back(item.AsDispatch());
    return attributes;
}

std::u16string IAcadMText::TextString() const { return Get(u"TextString").AsString(); }
void IAcadMText::TextString(const std::u16string& text) const { Put(u"TextString", Variant(text)); }
std::u16string IAcadMText::StyleName() const { return Get(u"StyleName").AsString(); }
void IAcadMText::StyleName(const std::u16string& name) const { Put(u"StyleName", Variant(name)); }
std::int32_t IAcadMText::AttachmentPoint() const { return Get(u"AttachmentPoint").AsInt(); }
void IAcadMText::AttachmentPoint(std::int32_t point) const { Put(u"AttachmentPoint", Variant(point)); }
void IAcadMText::Height(double height) const { Put(u"Height", Variant(height)); }

std::u16string IAcadTextStyle::Name() const { return Get(u"Name").AsString(); }
std::u16string IAcadTextStyle::FontFile() const { return Get(u"FontFile").AsString(); }
std::int32_t IAcadTextStyle::TextGenerationFlag() const { return Get(u"TextGenerationFlag").AsInt(); }

IAcadTextStyle IAcadTextStyles::Item(const std::u16string& name) const {
    return ObjectOf<IAcadTextStyle>(self().Call(u"Item", {Variant(name)}));
}

Pick IAcadUtility::GetEntity(const std::u16string& prompt) const {
    std::array<Arg, 3> args{Out(), Out(), In(Variant(prompt))};
    self().CallMember(u"GetEntity", args);
    return Pick{IAcadEntity(args[0].value.AsDispatch()), args[1].value.IsEmpty() ? Point{} : args[1].value.AsPoint()};
}

Pick IAcadUtility::GetSubEntity(const std::u16string& prompt) const {
    // The matrix (a 4x4 array) and the context (an array of object ids) are filled but not read.
    std::array<Arg, 5> args{Out(), Out(), OutIgnored(), OutIgnored(), In(Variant(prompt))};
    self().CallMember(u"GetSubEntity", args);
    return Pick{IAcadEntity(args[0].value.AsDispatch()), args[1].value.IsEmpty() ? Point{} : args[1].value.AsPoint()};
}

void IAcadUtility::Prompt(const std::u16string& message) const { self().Call(u"Prompt", {Variant(message)}); }

Point IAcadUtility::GetPoint(const std::u16string& prompt) const {
    // No base point: the optional argument left out, as automation passes one.
    return self().Call(u"GetPoint", {Variant::Missing(), Variant(prompt)}).AsPoint();
}

double IAcadUtility::GetDistance(const Point& base, const std::u16string& prompt) const {
    return self().Call(u"GetDistance", {Variant(base), Variant(prompt)}).AsDouble();
}

void IAcadSelectionSet::SelectOnScreen(std::int16_t filterType, const Variant& filterValue) const {
    self().Call(u"SelectOnScreen", {Variant::Int16Array({filterType}), Variant::VariantArrayOf({filterValue})});
}
std::int32_t IAcadSelectionSet::count() const { return Get(u"count").AsInt(); }
IAcadEntity IAcadSelectionSet::item(std::int32_t index) const {
    return ObjectOf<IAcadEntity>(self().Call(u"item", {Variant(index)}));
}
void IAcadSelectionSet::Delete() const { self().Call(u"Delete"); }

IAcadSelectionSet IAcadSelectionSets::Add(const std::u16string& name) const {
    return ObjectOf<IAcadSelectionSet>(self().Call(u"Add", {Variant(name)}));
}
IAcadSelectionSet IAcadSelectionSets::Item(const std::u16string& name) const {
    return ObjectOf<IAcadSelectionSet>(self().Call(u"Item", {Variant(name)}));
}

IAcadMText IAcadBlock::AddMText(const Point& insertion, double width, const std::u16string& text) const {
    return ObjectOf<IAcadMText>(self().Call(u"AddMText", {Variant(insertion), Variant(width), Variant(text)}));
}

IAcadBlock IAcadLayout::Block() const { return ObjectOf<IAcadBlock>(Get(u"Block")); }

Variant IAcadDocument::GetVariable(const std::u16string& name) const { return self().Call(u"GetVariable", {Variant(name)}); }
void IAcadDocument::SetVariable(const std::u16string& name, const Variant& value) const {
    self().Call(u"SetVariable", {Variant(name), value});
}
IAcadEntity IAcadDocument::HandleToObject(const std::u16string& handle) const {
    return ObjectOf<IAcadEntity>(self().Call(u"HandleToObject", {Variant(handle)}));
}
IAcadUtility IAcadDocument::Utility() const { return ObjectOf<IAcadUtility>(Get(u"Utility")); }
IAcadTextStyles IAcadDocument::TextStyles() const { return ObjectOf<IAcadTextStyles>(Get(u"TextStyles")); }
IAcadTextStyle IAcadDocument::ActiveTextStyle() const { return ObjectOf<IAcadTextStyle>(Get(u"ActiveTextStyle")); }
IAcadSelectionSets IAcadDocument::SelectionSets() const { return ObjectOf<IAcadSelectionSets>(Get(u"SelectionSets")); }
IAcadLayout IAcadDocument::ActiveLayout() const { return ObjectOf<IAcadLayout>(Get(u"ActiveLayout")); }
IAcadBlock IAcadDocument::ModelSpace() const { return ObjectOf<IAcadBlock>(Get(u"ModelSpace")); }
std::int32_t IAcadDocument::ActiveSpace() const { return Get(u"ActiveSpace").AsInt(); }
bool IAcadDocument::MSpace() const { return Get(u"MSpace").AsBool(); }

IAcadBlock SpaceOfWork(const IAcadDocument& document) {
    constexpr std::int32_t kPaperSpace = 0;  // acPaperSpace
    if (document.ActiveSpace() == kPaperSpace && document.MSpace()) return document.ModelSpace();
    return document.ActiveLayout().Block();
}
void IAcadDocument::SendCommand(const std::u16string& command) const { self().Call(u"SendCommand", {Variant(command)}); }

IAcadDocument IAcadApplication::ActiveDocument() const { return ObjectOf<IAcadDocument>(Get(u"ActiveDocument")); }

bool IAcadApplication::Offers(Dispatch& object) { return object.HasMember(u"ActiveDocument"); }

}  // namespace lumo::host
