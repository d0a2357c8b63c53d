/*
 * Checks how names become graphics models and how references to them are counted. A lookup asks
 * the registry, then tries the name as a filmstrip, as a single image and as a cell of a sheet,
 * and a model built this way is kept for the next caller. Image attributes such as cols and rows
 * decide which kind fits. Other tests call the creating functions directly and check frame choice,
 * sizes and cell rectangles.
 */
#include "Gui/GraphicsModel.h"

#include "Gui/DialogFrameModel.h"
#include "Gui/ImageModels.h"
#include "Gui/ShapeModels.h"
#include "Gui/TextModels.h"
#include "ModelFixture.h"

namespace
{
// A model that counts its references and knows when it is gone.
class cCountedModel : public cBaseGraphicsModel
{
public:
    cCountedModel(const char* name, bool* deleted) : cBaseGraphicsModel(name), m_deleted(deleted) {}
    ~cCountedModel() override { *m_deleted = true; }
    void GetSize(float* width, float* height, const sGraphicsModelState*) override { *width = *height = 1.0f; }
    int Draw(const float*, float, const sGraphicsModelState*) override { return 0; }

private:
    bool* m_deleted;
};

using GraphicsModelRegistry = ModelFixture;

TEST_F(GraphicsModelRegistry, HoldsOneReferencePerModelAndGivesOneToEachCaller)
{
    for (const char* builtIn : {"Rectangle", "Box", "Empty"})
        EXPECT_NE(ModelRef(GetGraphicsModel(InternName(builtIn))).Get(), nullptr) << builtIn;
    bool deleted = false;
    auto* model = new cCountedModel("Counted", &deleted);
    EXPECT_EQ(RegisterGraphicsModel(model), 0);
    bool otherDeleted = false;
    auto* other = new cCountedModel("counted", &otherDeleted);
    EXPECT_EQ(RegisterGraphicsModel(other), -1);  // names are interned: the same name
    // The refused registration kept no reference, so this gives back the creation reference, which
    // is the last one.
    other->Release();
    EXPECT_TRUE(otherDeleted);

    IGraphicsModel* got = GetGraphicsModel(InternName("COUNTED"));
    EXPECT_EQ(got, model);
    // Three references exist here: from the creation, the registry and the lookup. Giving back the
    // first and the last leaves the registry's.
    model->Release();  // the creation reference
    got->Release();
    EXPECT_FALSE(deleted);  // the registry's reference keeps it
    EXPECT_EQ(GetGraphicsModel(nullptr), nullptr);
    ReleaseGraphicsModels();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(GetGraphicsModel(InternName("Counted")), nullptr);  // no registry
}

TEST_F(GraphicsModelRegistry, UnknownNamesTryFilmstripThenImageThenSheetCellAndAreBuiltOnce)
{
    AddImage("sheet", 20, 40);
    SetAttribute("sheet", "rows", "2");
    resources.imageLookups.clear();
    ModelRef cell(GetGraphicsModel(InternName("sheet:1")));
    ASSERT_NE(cell.Get(), nullptr);
    // The filmstrip attempt asks for no image, as sheet:1 has no cols or rows of its own; the two
    // entries come from the image attempt and the cell attempt.
    ASSERT_EQ(resources.imageLookups.size(), 2u);
    EXPECT_STREQ(resources.imageLookups[0], "sheet:1");
    EXPECT_STREQ(resources.imageLookups[1], "sheet");
    ModelRef again(GetGraphicsModel(InternName("sheet:1")));
    EXPECT_EQ(again.Get(), cell.Get());
    EXPECT_EQ(resources.imageLookups.size(), 2u);
    EXPECT_EQ(dynamic_cast<cSubImageModel*>(cell.Get())->Cell(), (sRect{0, 20, 20, 20}));  // the lower half

    AddImage("strip", 40, 10);
    SetAttribute("strip", "cols", "4");
    // The name has both an image and a cols attribute, so it becomes a filmstrip only because that
    // is tried before the plain image.
    EXPECT_NE(dynamic_cast<cFilmstripModel*>(ModelRef(GetGraphicsModel(InternName("strip"))).Get()), nullptr);
    AddImage("still", 40, 10);
    EXPECT_NE(dynamic_cast<cSpriteModel*>(ModelRef(GetGraphicsModel(InternName("still"))).Get()), nullptr);
    EXPECT_EQ(GetGraphicsModel(InternName("nothing")), nullptr);
    EXPECT_EQ(ModelRef(GetGraphicsModel(InternName("still"))).Get(), ModelRef(GetGraphicsModel(InternName("still"))).Get());
}

TEST_F(GraphicsModelRegistry, AFilmstripWhoseImageIsNotLoadedYetIsFoundLater)
{
    SetAttribute("late", "cols", "4");
    // The failure must not be remembered under the name, or the second lookup below would fail
    // too.
    EXPECT_EQ(GetGraphicsModel(InternName("late")), nullptr);
    AddImage("late", 40, 10);
    ModelRef late(GetGraphicsModel(InternName("late")));
    EXPECT_NE(dynamic_cast<cFilmstripModel*>(late.Get()), nullptr);
}

TEST(ImageStrip, FrameIndexTablesOfThePlayModes)
{
    struct Case
    {
        unsigned flags;
        std::vector<int> frames;  // at 0.05 s, 0.15 s, ... (10 frames per second)
    };
    // A bounce runs over 4 frames forward and 4 back, 8 steps, with the last frame shown twice in
    // a row: step 5 gives 7 - 5 = 2. Without the loop flag it then stays on frame 0, while plain
    // play stays on frame 3.
    const Case cases[] = {
        {0, {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {STRIP_LOOP, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
        {STRIP_BOUNCE, {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 0, 0}},
        {STRIP_BOUNCE | STRIP_LOOP, {0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        sImageStrip strip(nullptr, 1, 4);
        strip.framesPerSecond = 10.0f;
        strip.flags = c.flags;
        std::vector<int> frames;
        // At 10 frames per second the samples fall at 0.5, 1.5, 2.5 and so on, in the middle of a
        // frame, so rounding cannot tip one into its neighbour.
        for (int i = 0; i < 12; ++i)
            frames.push_back(strip.GetFrameIndex(0.05f + 0.1f * static_cast<float>(i)));
        EXPECT_EQ(frames, c.frames) << c.flags;
    }
}

TEST_F(GraphicsModelRegistry, FilmstripAttributesGiveRateAndPlayMode)
{
    struct Case
    {
        const char* delay;
        const char* anim;
        float framesPerSecond;
        unsigned flags;
    };
    // The rate is 100 divided by the delay: 10 gives 10 frames per second, and a missing delay
    // counts as 3. Delays below 1 count as 1, so 0 and -5 both give 100.
    const Case cases[] = {
        {nullptr, nullptr, 100.0f / 3.0f, 0},
        {"0", "once", 100.0f, 0},
        {"-5", "loop", 100.0f, STRIP_LOOP},
        {"10", "bounce", 10.0f, STRIP_BOUNCE},
        {"10", "pingpong", 10.0f, STRIP_BOUNCE | STRIP_LOOP},
        {"10", "Loop", 10.0f, 0},  // compared exactly
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "film" + std::to_string(n++);
        AddImage(name.c_str(), 40, 20);
        SetAttribute(name.c_str(), "cols", "2");
        SetAttribute(name.c_str(), "rows", "2");
        if (c.delay)
            SetAttribute(name.c_str(), "framedelay", c.delay);
        if (c.anim)
            SetAttribute(name.c_str(), "anim", c.anim);
        ModelRef model(CreateFilmstripModel(name.c_str()));
        auto* film = dynamic_cast<cFilmstripModel*>(model.Get());
        ASSERT_NE(film, nullptr) << name;
        EXPECT_FLOAT_EQ(film->Strip().framesPerSecond, c.framesPerSecond) << name;
        EXPECT_EQ(film->Strip().flags, c.flags) << name;
        EXPECT_EQ(film->Strip().GetCell(3), (sRect{20, 10, 20, 10}));
    }
    SetAttribute("film0", "cols", "0");  // no frames: not a filmstrip
    EXPECT_EQ(CreateFilmstripModel("film0"), nullptr);
}

TEST_F(GraphicsModelRegistry, FrameListsRunUpToTheFirstMissingNumber)
{
    // The height tells the frames apart: walk01 is 9 high and walk05 is 13. With walk06 absent the
    // list stops at five frames, and walk07 is left out.
    for (const char* name : {"walk01", "walk02", "walk03", "walk04", "walk05", "walk07"})
        AddImage(name, 8, 8 + name[5] - '0');
    ModelRef walk(CreateFramedSpriteModel("walk"));
    auto* sprite = dynamic_cast<cSpriteModel*>(walk.Get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->FrameCount(), 5);
    sGraphicsModelState state;
    // The results fit 16 frames per second: 0.3125 * 16 = 5 wraps round to frame 0, and 0.25 * 16
    // = 4 is the last frame.
    state.time = 0.3125f;
    EXPECT_EQ(sprite->GetFrameIndex(&state), 0);
    state.time = 0.25f;
    state.scaleX = 2.0f;
    EXPECT_EQ(ModelSize(sprite, state), std::make_pair(16.0f, 13.0f));  // frame 4: "walk05"
    EXPECT_FLOAT_EQ(sprite->GetProgress(&state), 1.0f);
    state.flags = MODEL_PLAY_ONCE;
    state.time = 3.0f;
    EXPECT_EQ(sprite->GetFrameIndex(&state), 4);
    EXPECT_EQ(CreateFramedSpriteModel("run"), nullptr);

    // No image is named walk itself, so the lookup below depends on this call having registered
    // the model.
    LoadSpriteModel("walk");
    EXPECT_NE(ModelRef(GetGraphicsModel(InternName("walk"))).Get(), nullptr);
}

TEST_F(GraphicsModelRegistry, SheetCellsNeedAColonAndAFittingSheet)
{
    AddImage("row", 90, 30);
    SetAttribute("row", "cols", "3");
    ModelRef second(CreateSubImageModel("row:2"));
    ASSERT_NE(second.Get(), nullptr);
    EXPECT_EQ(dynamic_cast<cSubImageModel*>(second.Get())->Cell(), (sRect{60, 0, 30, 30}));
    sGraphicsModelState state;
    state.scaleX = 3.0f;
    EXPECT_EQ(ModelSize(second.Get(), state).first, 30.0f);  // the scale is not applied
    // These lack a colon, a sheet image and a valid cell number, in that order.
    for (const char* bad : {"row", "nothing:1", "row:-1"})
        EXPECT_EQ(CreateSubImageModel(bad), nullptr) << bad;
    SetAttribute("row", "cols", "0");
    EXPECT_EQ(CreateSubImageModel("row:0"), nullptr);
}

TEST_F(GraphicsModelRegistry, TextButtonsTakeAsManyMiddleCellsAsTheTextNeeds)
{
    AddFont("Arial20", "0 20 10 0 10 0");  // fixed width: every character 10 pixels
    AddImage("button_text", 270, 60);  // 9 cells of 30
    SetAttribute("button_text", "cols", "9");
    ModelRef model(CreateTextButtonModel("button_text", "0123456789", 1, nullptr));
    auto* button = dynamic_cast<cTextButtonModel*>(model.Get());
    ASSERT_NE(button, nullptr);
    // Ten characters of 10 pixels need 100; three cells of 30 give only 90, so four are used. With
    // one end cell on each side that makes 6 * 30 = 180.
    EXPECT_EQ(button->MiddleCells(), 4);
    EXPECT_EQ(ModelSize(button, {}), std::make_pair(180.0f, 60.0f));
    const char* name = nullptr;
    EXPECT_STREQ(button->GetName(&name), "button_text_down");

    RegisterTextButtonModels("button_text", "OK", "ok");
    for (const char* state : {"ok_up", "ok_down", "ok_over", "ok_disabled"})
        EXPECT_NE(ModelRef(GetGraphicsModel(InternName(state))).Get(), nullptr) << state;
    EXPECT_EQ(CreateTextButtonModel("button_text", "x", 4, nullptr), nullptr);
}
}
