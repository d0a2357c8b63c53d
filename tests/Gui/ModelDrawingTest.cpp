// What each model kind draws, recorded by a canvas.

#include "Gui/DialogFrameModel.h"
#include "Gui/ImageModels.h"
#include "Gui/ShapeModels.h"
#include "Gui/TextModels.h"
#include "ModelFixture.h"
#include "RecordingCanvas.h"

namespace
{
class ModelDrawing : public ModelFixture
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(Graphics2d::GetDrawStateDepth(), depth);  // every model leaves the state as it found it
        ModelFixture::TearDown();
    }

    cRecordingCanvas canvas;
    const int depth = Graphics2d::GetDrawStateDepth();
    sGraphicsModelState state;
};

TEST_F(ModelDrawing, RectanglesAndBoxesTakeTheScaleAsTheirSizeInTheStateColour)
{
    const float position[2] = {10.7f, 20.2f};
    state.scaleX = 10.0f;
    state.scaleY = 6.0f;
    state.color = {0.5f, 1.0f, 0.0f, 0.0f};
    ModelRef rect(GetGraphicsModel(InternName("Rectangle")));
    ModelRef box(GetGraphicsModel(InternName("Box")));
    ModelRef empty(GetGraphicsModel(InternName("Empty")));
    EXPECT_EQ(rect->Draw(position, 0.0f, &state), 0);
    EXPECT_EQ(box->Draw(position, 0.0f, &state), 0);
    EXPECT_EQ(empty->Draw(position, 0.0f, &state), 1);
    ASSERT_EQ(canvas.Ops(), (std::vector<std::string>{"fill", "line", "line", "line", "line"}));
    EXPECT_EQ(canvas.calls[0].rect, (sRect{5, 17, 10, 6}));
    EXPECT_EQ(canvas.calls[0].params.color, (sColorRGBA{1.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(canvas.calls[4].rect, (sRect{14, 17, 14, 22}));  // the right edge
    EXPECT_EQ(canvas.calls[4].params.color, (sColorRGBA{1.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(ModelSize(empty.Get(), state), std::make_pair(0.0f, 0.0f));
}

TEST_F(ModelDrawing, FilmstripsDrawTheCurrentCellTintedAndStretchOnlyWhenScaled)
{
    Image* image = AddImage("film", 40, 20);
    SetAttribute("film", "cols", "2");
    SetAttribute("film", "rows", "2");
    SetAttribute("film", "framedelay", "10");
    ModelRef film(GetGraphicsModel(InternName("film")));
    const float position[2] = {100.0f, 50.0f};
    state.time = 0.25f;  // frame 2: column 0, row 1
    state.color = {1.0f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(film->Draw(position, 0.0f, &state), 0);
    state.scaleX = 2.5f;
    EXPECT_EQ(film->Draw(position, 0.0f, &state), 0);
    ASSERT_EQ(canvas.Ops(), (std::vector<std::string>{"image", "stretch"}));
    const auto& plain = canvas.calls[0];
    EXPECT_EQ(plain.image, image);
    EXPECT_EQ(plain.x, 90.0f);
    EXPECT_EQ(plain.y, 45.0f);
    EXPECT_EQ(plain.params.sourceRect, (sRect{0, 10, 20, 10}));
    EXPECT_TRUE(plain.params.flags & Graphics2d::DRAW_USE_SOURCE_RECT);
    EXPECT_EQ(plain.params.tint, (sColorRGBA{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(canvas.calls[1].rect, (sRect{75, 45, 50, 10}));
    EXPECT_FLOAT_EQ(film->GetProgress(&state), 2.0f / 3.0f);
}

TEST_F(ModelDrawing, SpritesAndSheetCellsCentreOnThePosition)
{
    AddImage("ship", 9, 5);
    AddImage("cells", 30, 10);
    SetAttribute("cells", "cols", "3");
    ModelRef ship(GetGraphicsModel(InternName("ship")));
    ModelRef cell(GetGraphicsModel(InternName("cells:1")));
    const float position[2] = {20.0f, 20.0f};
    EXPECT_EQ(ship->Draw(position, 0.0f, &state), 0);
    EXPECT_EQ(cell->Draw(position, 0.0f, &state), 0);
    state.scaleX = state.scaleY = 2.0f;
    EXPECT_EQ(ship->Draw(position, 0.0f, &state), 0);
    state.color.a = 0.0f;
    EXPECT_EQ(ship->Draw(position, 0.0f, &state), 1);  // invisible
    ASSERT_EQ(canvas.Ops(), (std::vector<std::string>{"image", "image", "stretch"}));
    EXPECT_EQ(canvas.calls[0].x, 15.5f);
    EXPECT_FALSE(canvas.calls[0].params.flags & Graphics2d::DRAW_USE_SOURCE_RECT);
    EXPECT_EQ(canvas.calls[1].x, 15.0f);
    EXPECT_EQ(canvas.calls[1].params.sourceRect, (sRect{10, 0, 10, 10}));
    EXPECT_EQ(canvas.calls[2].rect, (sRect{11, 15, 18, 10}));
}

TEST_F(ModelDrawing, DialogFramesTileCornersEdgesAndMiddlesAroundTheInsetBox)
{
    Image* sheet = AddImage("frame", 40, 30);  // 4 x 3 tiles of 10
    SetAttribute("frame", "cols", "4");
    SetAttribute("frame", "rows", "3");
    RegisterDialogFrameModel("frame", {-10, -12, 30, 32}, "popup_frame");
    ModelRef frame(GetGraphicsModel(InternName("popup_frame")));
    state.scaleX = 25.0f;  // 55 wide with the insets: 6 tiles
    state.scaleY = 8.0f;   // 40 high: 4 tiles
    const float position[2] = {100.0f, 100.0f};
    EXPECT_EQ(frame->Draw(position, 0.0f, &state), 0);
    ASSERT_EQ(canvas.calls.size(), 24u);
    std::vector<int> columns;
    std::vector<int> rows;
    for (int i = 0; i < 6; ++i)
        columns.push_back(canvas.calls[static_cast<std::size_t>(i)].params.sourceRect.x / 10);
    for (int i = 0; i < 4; ++i)
        rows.push_back(canvas.calls[static_cast<std::size_t>(i * 6)].params.sourceRect.y / 10);
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 1, 2, 3}));
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(canvas.calls[0].image, sheet);
    EXPECT_EQ(canvas.calls[0].x, 75.0f);  // centre 105, 6 tiles of 10
    EXPECT_EQ(canvas.calls[0].y, 84.0f);  // centre 104, 4 tiles of 10
    EXPECT_EQ(canvas.calls[0].params.tint, (sColorRGBA{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(ModelSize(frame.Get(), state), std::make_pair(25.0f, 8.0f));
}

TEST_F(ModelDrawing, DialogFramesWithoutMiddleCellsOrTileSizeDrawNothing)
{
    AddImage("two", 20, 20);
    SetAttribute("two", "cols", "2");
    SetAttribute("two", "rows", "2");
    RegisterDialogFrameModel("two", {}, "two_frame");
    AddImage("thin", 2, 30);
    SetAttribute("thin", "cols", "3");
    SetAttribute("thin", "rows", "3");
    RegisterDialogFrameModel("thin", {}, "thin_frame");
    RegisterDialogFrameModel("missing", {}, "missing_frame");
    const float position[2] = {50.0f, 50.0f};
    state.scaleX = state.scaleY = 20.0f;  // two tiles of the first sheet each way
    EXPECT_EQ(ModelRef(GetGraphicsModel(InternName("two_frame")))->Draw(position, 0.0f, &state), 0);
    EXPECT_EQ(canvas.calls.size(), 4u);
    state.scaleX = 30.0f;  // needs a middle column the sheet does not have
    EXPECT_EQ(ModelRef(GetGraphicsModel(InternName("two_frame")))->Draw(position, 0.0f, &state), 1);
    EXPECT_EQ(ModelRef(GetGraphicsModel(InternName("thin_frame")))->Draw(position, 0.0f, &state), 1);
    EXPECT_EQ(ModelRef(GetGraphicsModel(InternName("missing_frame")))->Draw(position, 0.0f, &state), 1);
    EXPECT_EQ(canvas.calls.size(), 4u);
}

TEST_F(ModelDrawing, TextButtonsDrawCapsMiddlesAndTheTextInTheSheetsColour)
{
    AddFont("Big", "0 20 10 0 10 0");
    AddImage("btn", 180, 40);  // 6 cells of 30 x 40
    SetAttribute("btn", "cols", "6");
    SetAttribute("btn", "text_font", "Big");
    SetAttribute("btn", "text_g", "0");
    ModelRef model(CreateTextButtonModel("btn", "abcdefg", 1, "btn_down"));  // 70 pixels: 3 middle cells
    const float position[2] = {200.0f, 100.0f};
    EXPECT_EQ(model->Draw(position, 0.0f, &state), 0);
    ASSERT_EQ(canvas.Ops(), (std::vector<std::string>{"image", "image", "image", "image", "image", "text"}));
    std::vector<int> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(canvas.calls[static_cast<std::size_t>(i)].params.sourceRect.x / 30);
    EXPECT_EQ(cells, (std::vector<int>{3, 4, 4, 4, 5}));
    EXPECT_EQ(canvas.calls[0].x, 125.0f);
    EXPECT_EQ(canvas.calls[0].y, 80.0f);
    const auto& text = canvas.calls[5];
    EXPECT_EQ(text.text, "abcdefg");
    EXPECT_EQ(text.x, 165.0f);                  // centred: 200 - 35
    EXPECT_FLOAT_EQ(text.y, 110.0f - 13.0f);   // a quarter cell down, then the baseline
    EXPECT_EQ(text.params.color, (sColorRGBA{1.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(ModelRef(CreateTextButtonModel("btn", "", 0, nullptr))->Draw(position, 0.0f, &state), 1);
}

TEST_F(ModelDrawing, TextModelsDrawTheirTextWithTheStatesShadowColour)
{
    AddFont("Plain", "0 20 10 0 10 0");
    ModelRef text(CreateTextModel("Plain", "abcd", -1, "greeting"));
    state.shadowColor = {1.0f, 0.0f, 0.0f, 1.0f};
    state.color.a = 0.5f;
    state.scaleX = 2.0f;
    EXPECT_EQ(ModelSize(text.Get(), state), std::make_pair(80.0f, 20.0f));
    const float position[2] = {100.0f, 100.0f};
    EXPECT_EQ(text->Draw(position, 0.0f, &state), 0);
    ASSERT_EQ(canvas.Ops(), (std::vector<std::string>{"text", "text"}));  // the shadow, then the text
    EXPECT_EQ(canvas.calls[0].params.color, (sColorRGBA{0.0f, 0.0f, 1.0f, 0.25f}));
    EXPECT_EQ(canvas.calls[0].x, 82.0f);
    EXPECT_EQ(canvas.calls[1].y, 90.0f);
    EXPECT_EQ(Graphics2d::GetDrawState().params.shadowColor, (sColorRGBA{0.0f, 0.0f, 0.0f, 1.0f}));

    ModelRef noFont(CreateTextModel("Unknown", "abcd", 0, "lost"));
    EXPECT_EQ(ModelSize(noFont.Get(), state), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(noFont->Draw(position, 0.0f, &state), 1);
}

TEST_F(ModelDrawing, ChoppedImagesCopyTheirPiecesAndDrawThemInPlace)
{
    Image* source = AddImage("wide", 4, 2);
    for (int i = 0; i < 8; ++i)
        source->GetPixels()[i] = 0x80000000u + static_cast<std::uint32_t>(i);
    const sRect pieces[2] = {{0, 0, 3, 2}, {3, 0, 1, 2}};
    ModelRef model(CreateChoppedImageModel(source, pieces, 2, "menu"));
    auto* chopped = dynamic_cast<cChoppedImageModel*>(model.Get());
    ASSERT_NE(chopped, nullptr);
    ASSERT_EQ(chopped->PieceCount(), 2);
    EXPECT_EQ(chopped->Piece(0)->GetName(), "wide Piece");
    EXPECT_EQ(chopped->Piece(0)->GetPixels()[4], 0x80000005u);  // row 1, column 1
    EXPECT_EQ(chopped->Piece(1)->GetPixels()[1], 0x80000007u);
    const float position[2] = {10.0f, 10.0f};
    state.color = {0.5f, 1.0f, 1.0f, 1.0f};
    EXPECT_EQ(model->Draw(position, 0.0f, &state), 0);
    ASSERT_EQ(canvas.Ops(), (std::vector<std::string>{"image", "image"}));
    EXPECT_EQ(canvas.calls[1].x, 11.0f);
    EXPECT_EQ(canvas.calls[1].y, 9.0f);
    EXPECT_EQ(canvas.calls[1].params.tint.a, 0.5f);
    EXPECT_EQ(CreateChoppedImageModel(nullptr, pieces, 2, "none"), nullptr);
}
}
