#pragma once
// A small drawing for the simulated host's tests, and a check for the host's errors.

#include <gtest/gtest.h>

#include <functional>

#include "host/acad.h"
#include "simhost/drawing_json.h"
#include "simhost/sim_host.h"

namespace lumo::simhost::testing {

// t1 (2A) and t2 (2B) texts in HEB; m1 (2C) a multiline text; b1 (2D) a block reference with
// the attributes a1 (2E) and a2 (2F); l1 (30) a line; c1 (31) a circle.
inline Drawing SampleDrawing() {
    return DrawingFromJson(Json::parse(R"({
      "styles": [{"name": "Standard", "fontFile": "txt.shx"},
                 {"name": "HEB", "fontFile": "C:\\Fonts\\hebrew1.shx", "generationFlag": 2}],
      "variables": {"USERI1": 1, "USERS1": "2B"},
      "entities": [
        {"type": "text", "name": "t1", "text": "abc", "style": "HEB", "height": 2.5, "insertion": [1, 100, 0]},
        {"type": "text", "name": "t2", "text": "def", "insertion": [1, 90]},
        {"type": "mtext", "name": "m1", "text": "x\\Py", "insertion": [5, 5]},
        {"type": "block", "name": "b1", "block": "DOOR", "insertion": [20, 20],
         "attributes": [{"name": "a1", "tag": "NO", "text": "12", "insertion": [21, 20]},
                        {"name": "a2", "tag": "OWNER", "text": "", "style": "HEB", "insertion": [21, 18]}]},
        {"type": "line", "name": "l1", "start": [0, 0], "end": [10, 0]},
        {"type": "circle", "name": "c1", "center": [3, 3], "radius": 1}
      ]})"));
}

// The document of a running simulated host.
inline host::IAcadDocument DocumentOf(const SimHost& sim) {
    return host::IAcadApplication(sim.Application()).ActiveDocument();
}

// Runs `call`, which must fail with `code` and `message`.
inline void ExpectHostError(const std::function<void()>& call, host::HResult code, std::u16string_view message) {
    try {
        call();
        ADD_FAILURE() << "the call did not fail";
    } catch (const host::AutomationError& e) {
        EXPECT_EQ(e.code(), code);
        EXPECT_EQ(e.message(), message);
    }
}

}  // namespace lumo::simhost::testing
