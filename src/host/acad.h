#pragma once
// Thin typed wrappers over the host's automation objects, named after its interfaces. Each
// holds the late-bound object and calls its members by name; a failed call throws
// AutomationError. Only the members the add-in uses are here.

#include <string>
#include <vector>

#include "host/dispatch.h"

namespace lumo::host {

// Common base: the object and what every wrapper can do with it.
class HostObject {
public:
    HostObject() = default;
    explicit HostObject(DispatchPtr object) : object_(std::move(object)) {}

    explicit operator bool() const { return object_ != nullptr; }
    const DispatchPtr& object() const { return object_; }
    // Releases the reference (assigning nothing to it).
    void reset() { object_.reset(); }

protected:
    Dispatch& self() const;
    Variant Get(std::u16string_view name) const { return self().Get(name); }
    void Put(std::u16string_view name, const Variant& v) const { self().Put(name, v); }

private:
    DispatchPtr object_;
};

class IAcadEntity : public HostObject {
public:
    using HostObject::HostObject;
    std::u16string Handle() const;
    // The class name such as "AcDbText": EntityName, or the documented ObjectName when the
    // object does not answer EntityName.
    std::u16string EntityName() const;
    void Update() const;
    IAcadEntity Copy() const;
    void Move(const Point& from, const Point& to) const;
};

// Single-line text; attribute references answer the same members.
class IAcadText : public IAcadEntity {
public:
    using IAcadEntity::IAcadEntity;
    std::u16string TextString() const;
    void TextString(const std::u16string& text) const;
    std::u16string StyleName() const;
    double Height() const;
    Point InsertionPoint() const;
};

class IAcadAttributeReference : public IAcadText {
public:
    using IAcadText::IAcadText;
};

class IAcadBlockReference : public IAcadEntity {
public:
    using IAcadEntity::IAcadEntity;
    bool HasAttributes() const;
    std::u16string Name() const;
    // The block a dynamic block's reference was made from; its Name is an anonymous "*U12".
    std::u16string EffectiveName() const;
    std::vector<IAcadAttributeReference> GetAttributes() const;
};

class IAcadMText : public IAcadEntity {
public:
    using IAcadEntity::IAcadEntity;
    std::u16string TextString() const;
    void TextString(const std::u16string& text) const;
    std::u16string StyleName() const;
    void StyleName(const std::u16string& name) const;
    std::int32_t AttachmentPoint() const;  // 1 top left, 3 top right
    void AttachmentPoint(std::int32_t point) const;
    void Height(double height) const;
};

class IAcadTextStyle : public HostObject {
public:
    using HostObject::HostObject;
    std::u16string Name() const;
    std::u16string FontFile() const;
    std::int32_t TextGenerationFlag() const;  // bits: 2 text written backward, 4 upside down
};

class IAcadTextStyles : public HostObject {
public:
    using HostObject::HostObject;
    IAcadTextStyle Item(const std::u16string& name) const;
};

// What a pick returns: the object (null when nothing was picked) and the picked point.
struct Pick {
    IAcadEntity entity;
    Point point;
};

class IAcadUtility : public HostObject {
public:
    using HostObject::HostObject;
    Pick GetEntity(const std::u16string& prompt) const;
    // Reaches entities nested in blocks (attributes); the matrix and context are not used.
    // Both fail when the user picks nothing (the host's ERRNO then says why), presses Enter or
    // Esc.
    Pick GetSubEntity(const std::u16string& prompt) const;
    void Prompt(const std::u16string& message) const;
    Point GetPoint(const std::u16string& prompt) const;
    double GetDistance(const Point& base, const std::u16string& prompt) const;
};

// A selection set, used by member name only.
class IAcadSelectionSet : public HostObject {
public:
    using HostObject::HostObject;
    // Lets the user select on screen with a filter of one entry (type code, value).
    void SelectOnScreen(std::int16_t filterType, const Variant& filterValue) const;
    std::int32_t count() const;
    IAcadEntity item(std::int32_t index) const;
    void Delete() const;
};

class IAcadSelectionSets : public HostObject {
public:
    using HostObject::HostObject;
    // Fails when a set of that name exists.
    IAcadSelectionSet Add(const std::u16string& name) const;
    // Fails when there is no set of that name.
    IAcadSelectionSet Item(const std::u16string& name) const;
};

class IAcadBlock : public HostObject {
public:
    using HostObject::HostObject;
    IAcadMText AddMText(const Point& insertion, double width, const std::u16string& text) const;
};

class IAcadLayout : public HostObject {
public:
    using HostObject::HostObject;
    IAcadBlock Block() const;
};

class IAcadDocument : public HostObject {
public:
    using HostObject::HostObject;
    Variant GetVariable(const std::u16string& name) const;
    void SetVariable(const std::u16string& name, const Variant& value) const;
    IAcadEntity HandleToObject(const std::u16string& handle) const;
    IAcadUtility Utility() const;
    IAcadTextStyles TextStyles() const;
    IAcadTextStyle ActiveTextStyle() const;
    IAcadSelectionSets SelectionSets() const;
    IAcadLayout ActiveLayout() const;
    IAcadBlock ModelSpace() const;
    // acPaperSpace (0) or acModelSpace (1).
    std::int32_t ActiveSpace() const;
    // True when a model space viewport of the active layout is current.
    bool MSpace() const;
    // Queues a command string: the host carries it out once the script's call has returned,
    // and a string without its ending blank or newline stays typed on its command line.
    void SendCommand(const std::u16string& command) const;
};

// The host's redraw command, with the blank that enters it.
inline constexpr std::u16string_view kRedrawCommand = u"REDRAW ";

// The space a new multiline text goes into: model space while the user works in it, also
// through a model space viewport of a layout (the layout's block is then its paper space);
// else the active layout's block.
IAcadBlock SpaceOfWork(const IAcadDocument& document);

class IAcadApplication : public HostObject {
public:
    using HostObject::HostObject;
    IAcadDocument ActiveDocument() const;
    // The members the add-in needs, checked when it attaches: without a type library of the
    // host this is what "the object offers IAcadApplication" means.
    static bool Offers(Dispatch& object);
};

}  // namespace lumo::host
