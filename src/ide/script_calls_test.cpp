// Tests of the search of script lines for calls that name a model by an integer literal.
#include "ide/script_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The calls found, each as "name id @call literal".
std::string found(std::string_view line)
{
    // The literal is cut back out of the line by idAt and idSize, so each expected string checks
    // both offsets as well as the parsed id: for "createObject ( 05120 )" the id reads 5120 while
    // the slice keeps "05120".
    std::vector<ScriptModel> models;
    findScriptModels(line, models);
    std::string text;
    for (const ScriptModel& model : models) {
        text += std::string(functionName(model.function)) + " " + std::to_string(model.id) + " @" +
                std::to_string(model.callAt) + " " + std::string(line.substr(model.idAt, model.idSize)) + "; ";
    }
    // Every call ends in "; ", so an empty string means no call was found.
    return text;
}

TEST(ScriptCalls, FindsEachCallWithAnIntegerLiteral)
{
    // Offsets count bytes from 0. The tab in "\tnew o = CreateDynamicObject(" is one byte, so the
    // name begins at 9. In the removeWorldModel pair, the first call takes 37 bytes and a space
    // follows it, so the second name begins at 38.
    const struct {
        const char* line;
        const char* found;
    } cases[] = {
        {"CreateObject(5120, 102.5, -33.25, 12.0, 0.0, 0.0, 90.0);", "CreateObject 5120 @0 5120; "},
        {"\tnew o = CreateDynamicObject( 5120 , 1.0, 2.0, 3.0, 0.0, 0.0, 0.0);", "CreateDynamicObject 5120 @9 5120; "},
        {"RemoveBuildingForPlayer(playerid, 5120, 1.0, 2.0, 3.0, 0.25);", "RemoveBuildingForPlayer 5120 @0 5120; "},
        {"RemoveBuildingForPlayer (playerid,\t-1, 0.0, 0.0, 0.0, 6000.0);", "RemoveBuildingForPlayer -1 @0 -1; "},
        {"RemoveBuildingForPlayer(pl[i], 5121, 0, 0, 0, 1)", "RemoveBuildingForPlayer 5121 @0 5121; "},
        {"local crane = createObject(5120, 102.5, -33.25, 12)", "createObject 5120 @14 5120; "},
        {"removeWorldModel(5120, 0.25, 1, 2, 3) removeWorldModel(5121,1,2,3,4)",
         "removeWorldModel 5120 @0 5120; removeWorldModel 5121 @38 5121; "},
        {"createObject ( 05120 )", "createObject 5120 @0 05120; "},
        {"createObject(+7,", "createObject 7 @0 +7; "},
        {"x=CreateObject(5120,0,0,0,0,0,0);// CreateObject(5121, ...)",
         "CreateObject 5120 @2 5120; CreateObject 5121 @36 5121; "},
        {"-- createObject(5120, 1, 2, 3) in a comment", "createObject 5120 @3 5120; "},
        {"print(\"createObject(5120)\")", "createObject 5120 @7 5120; "},
        {"CreateObject(CreateObject(5120, 0,0,0,0,0,0), 0)", "CreateObject 5120 @13 5120; "},
    };
    // In the nested case the outer call's first argument is no literal, so the outer call is
    // passed over and the search goes on from the end of its name, finding the inner call at 13.
    // The call after "//" is found because comments are not parsed.
    for (const auto& c : cases) {
        EXPECT_EQ(found(c.line), c.found) << c.line;
    }
}

TEST(ScriptCalls, PassesOverArgumentsThatAreNoLiteralsAndLongerNames)
{
    // Each line fails a different check: an identifier byte before or after the name
    // (MyCreateObject, @CreateObject, CreateObjectEx), letter case (createobject), or digits not
    // followed by "," or ")" (5120.0, 5120 + 1, 0x1400, 1e3). Others fail on a value past the
    // signed 32-bit range, or because RemoveBuildingForPlayer's second argument is no literal, its
    // first holds "(", or no "," comes at all.
    const char* const lines[] = {
        "CreateObject(MODEL_CRANE, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0);",
        "CreateObject(model, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0);",
        "CreateObject(5120 + 1, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0);",
        "CreateObject(0x1400, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0);",
        "CreateObject(5120.0, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0);",
        "CreateObject(1e3, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0);",
        "CreateObject(99999999999, 1.0);",
        "CreateObject(",
        "CreateObject(5120",
        "CreateObject 5120",
        "CreateObject",
        "MyCreateObject(5120, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0);",
        "CreateObjectEx(5120, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0);",
        "CreateDynamicObjectEx(5120, 1.0, 2.0, 3.0);",
        "obj_createObject(5120, 1, 2, 3)",
        "@CreateObject(5120, 1, 2, 3)",
        "createobject(5120, 1, 2, 3)",
        "CreatePlayerObject(playerid, 5120, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0);",
        "RemoveBuildingForPlayer(5120, 1.0, 2.0, 3.0, 0.25);",
        "RemoveBuildingForPlayer(GetPlayer(i), 5120, 1.0, 2.0, 3.0, 0.25);",
        "RemoveBuildingForPlayer(playerid, MODEL, 1.0, 2.0, 3.0, 0.25);",
        "RemoveBuildingForPlayer(playerid)",
        "removeWorldModel(model, 0.25, 1, 2, 3)",
        "",
    };
    for (const char* line : lines) {
        EXPECT_EQ(found(line), "") << line;
    }
}

TEST(ScriptCalls, AddsToWhatWasFound)
{
    // findScriptModels appends without clearing, and each call's offsets are within its own line.
    // The second literal's 15 is the two spaces, the 12 bytes of "CreateObject" and the "(".
    std::vector<ScriptModel> models;
    findScriptModels("createObject(1, 0, 0, 0)", models);
    findScriptModels("  CreateObject(2, 0, 0, 0)", models);
    ASSERT_EQ(models.size(), 2U);
    EXPECT_EQ(models[0], (ScriptModel{ScriptFunction::createObject, 1, 0, 13, 1}));
    EXPECT_EQ(models[1], (ScriptModel{ScriptFunction::CreateObject, 2, 2, 15, 1}));
}

} // namespace
