#pragma once
// The simulated host's drawing: text styles, system variables and entities, kept in memory.
// Entities are plain values; the automation objects (sim_objects.cpp) find them by handle on
// every call, so an object of an erased entity fails like the real host's does.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/variant.h"

namespace lumo::simhost {

struct TextStyle {
    std::u16string name;
    std::u16string fontFile;             // as the host reports it; may carry a folder
    std::int32_t generationFlag = 0;     // 2: text written backward, 4: upside down
};

enum class EntityKind : std::uint8_t { Text, MText, Attribute, BlockReference, Line, Circle };

// "AcDbText", "AcDbMText", ... as EntityName answers.
std::u16string_view ClassName(EntityKind kind);
// Short names for the log and the JSON form: "Text", "MText", "Attribute", "BlockReference",
// "Line", "Circle".
std::u16string_view KindName(EntityKind kind);
// The entity type a selection filter (group code 0) names: "TEXT", "MTEXT", "INSERT", ...
std::u16string_view DxfName(EntityKind kind);

struct Entity {
    std::uint64_t handle = 0;
    EntityKind kind = EntityKind::Text;
    std::string label;                   // the scenario's name for it (UTF-8); empty for most

    // Texts, attributes and multiline texts.
    std::u16string textString;
    std::u16string styleName;
    double height = 2.5;
    host::Point insertion;               // block references too; a line's start; a circle's centre
    std::u16string tag;                  // attributes only
    std::int32_t attachmentPoint = 1;    // multiline texts: 1 top left ... 9 bottom right
    double width = 0;                    // multiline texts

    // Block references. A dynamic block's reference is named after an anonymous block ("*U12");
    // `effectiveName` is the block it was made from (empty: the same as its name).
    std::u16string blockName;
    std::u16string effectiveName;
    std::vector<Entity> attributes;      // attribute references, in the block's order

    host::Point end;                     // lines
    double radius = 1;                   // circles

    bool paperSpace = false;             // in the paper space of the layout, not in model space
};

// Where the user works: in model space, on a layout's paper, or on a layout inside one of its
// model space viewports (the layout is active, yet the model is what the user edits).
enum class WorkSpace : std::uint8_t { Model, Paper, ModelViewport };

// Handles as the host writes them: upper-case hex without leading zeros.
std::u16string FormatHandle(std::uint64_t handle);
// Parses a handle the way HandleToObject does (hex, either case); nullopt when it is not one.
std::optional<std::uint64_t> ParseHandle(std::u16string_view text);

// A multiline text's string split at its paragraph code "\P" (a final "\P" gives a final empty
// piece); formatting codes are not interpreted.
std::vector<std::u16string> SplitParagraphs(std::u16string_view text);

// Upper-cases ASCII letters: names of members, variables, styles and selection sets are
// compared this way.
std::u16string UpperAscii(std::u16string_view s);
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);

class Drawing {
public:
    // A new drawing: the style "Standard" (txt.shx), no variables set, no entities.
    Drawing();

    std::u16string name = u"Drawing1.dwg";
    std::vector<TextStyle> styles;
    std::u16string activeStyle = u"Standard";
    WorkSpace space = WorkSpace::Model;
    // System variables the drawing sets, by upper-case name. Integers are 16-bit (VT_I2) as the
    // host's integer variables are. Variables not set here read as the host's defaults:
    // USERI1..5 = 0, USERR1..5 = 0.0, USERS1..5 = "", TEXTSIZE = 2.5.
    std::map<std::u16string, host::Variant> variables;
    // Top-level entities in creation order (the last one is what "EXPLODE l" takes).
    std::vector<Entity> entities;
    std::uint64_t nextHandle = 0x2A;

    // ---- Look-ups (pointers stay valid until the next change of the entity lists). ----
    TextStyle* FindStyle(std::u16string_view name);
    Entity* FindEntity(std::uint64_t handle);
    // The block reference that holds the attribute `handle`, or null.
    Entity* OwnerOf(std::uint64_t handle);
    // By scenario name (top level and attributes), or null.
    Entity* FindLabel(std::string_view label);

    // Gives `entity` the next handle (and its attributes theirs), appends it and returns it.
    Entity& Add(Entity entity);
    // Removes a top-level entity; false when there is none of that handle.
    bool Erase(std::uint64_t handle);
    // Makes nextHandle larger than every handle in the drawing.
    void ReserveHandles();
};

}  // namespace lumo::simhost
