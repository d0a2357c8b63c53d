/*
 * Builds and draws two kinds of text model: plain text, and text centred on a row of cells cut
 * from a button sheet. The factories look up fonts and sheet attributes and hand the results to
 * the model constructors; Draw and GetSize then work from those stored members. A model without a
 * font has size (0, 0) and draws nothing. For buttons, MiddleCells ties measuring and drawing
 * together, so the reported width matches the drawn cells.
 */
#include "Gui/TextModels.h"

#include "Engine/ResourceManager.h"
#include "Fonts/FontManager.h"
#include "Graphics/Graphics2d.h"
#include "Gui/GameShell.h"
#include "Util/InternedName.h"

namespace
{
// The order is that of the state numbers, which also select the cells: state 2, "over", starts at
// cell 6.
const char* const kStateSuffixes[kTextButtonStates] = {"up", "down", "over", "disabled"};
constexpr int kCellsPerState = 3;  // left cap, middle, right cap

float TextWidth(cGraphicsFontBase* font, const char* text)
{
    float width = 0.0f;
    float height = 0.0f;
    font->MeasureText(&width, &height, text);
    return width;
}

// Scales an attribute from 0-255 down to 0-1; the default of "255" gives 1.0.
float ByteAttribute(IResourceManager& resources, const char* image, const char* attribute)
{
    return static_cast<float>(ReadNumberAttribute(resources.GetImageAttribute(image, attribute, "255"))) / 255.0f;
}
}

// --- cTextModel -------------------------------------------------------------------------------------------

cTextModel::cTextModel(const char* name, cGraphicsFontBase* font, IGraphicsText* text, int flags)
    : cBaseGraphicsModel(name), m_font(font), m_text(text), m_flags(flags == -1 ? kDefaultTextModelFlags : flags)
{
}

void cTextModel::GetSize(float* width, float* height, const sGraphicsModelState* state)
{
    *width = *height = 0.0f;
    if (m_font == nullptr)
        return;
    // The text is asked for again at each call, so a text object that changes its string changes
    // the size too.
    m_font->MeasureText(width, height, m_text->GetText());
    *width *= state->scaleX;
    *height *= state->scaleY;
}

int cTextModel::Draw(const float position[2], float, const sGraphicsModelState* state)
{
    if (m_font == nullptr)
        return 1;
    // The shadow colour is set on a pushed draw state, so the pop below gives the caller's state
    // back.
    Graphics2d::PushDrawState(Graphics2d::GetDrawState());
    sColorRGBA shadow = ToDrawColor(state->shadowColor);
    // The shadow fades along with the text: a shadow alpha of 0.5 under a text alpha of 0.5 is
    // drawn at 0.25.
    shadow.a *= state->color.a;
    Graphics2d::GetDrawState().params.shadowColor = shadow;
    m_font->DrawText(m_text->GetText(), position[0], position[1], state, m_flags);
    Graphics2d::PopDrawState();
    return 0;
}

IGraphicsModel* CreateTextModelForText(const char* fontName, IGraphicsText* text, int flags, const char* modelName)
{
    return new cTextModel(modelName, GetGraphicsFont(InternName(fontName)), text, flags);
}

IGraphicsModel* CreateTextModel(const char* fontName, const char* text, int flags, const char* modelName)
{
    // The new text object passes to the model, whose unique_ptr deletes it.
    return CreateTextModelForText(fontName, new cStaticGraphicsText(text), flags, modelName);
}

// --- cTextButtonModel -------------------------------------------------------------------------------------

cTextButtonModel::cTextButtonModel(const char* name, cGraphicsFontBase* font, std::unique_ptr<sImageStrip> strip,
                                   std::string text, int firstCell, const sColorARGB& textColor)
    : cBaseGraphicsModel(name), m_font(font), m_strip(std::move(strip)), m_text(std::move(text)),
      m_firstCell(firstCell), m_textColor(textColor)
{
}

// Rounds up to whole cells, so the text is not wider than the middle part: with cells 16 wide, a
// text of 40 gives (40 + 15) / 16, cut to 3. An empty text gives 0. Both the font and the strip
// must be set, which GetSize and Draw check before they call it.
int cTextButtonModel::MiddleCells() const
{
    const float cellWidth = static_cast<float>(m_strip->cellWidth);
    return static_cast<int>((TextWidth(m_font, m_text.c_str()) + cellWidth - 1.0f) / cellWidth);
}

void cTextButtonModel::GetSize(float* width, float* height, const sGraphicsModelState*)
{
    *width = *height = 0.0f;
    if (m_font == nullptr)
        return;
    if (m_strip == nullptr) {
        m_font->MeasureText(width, height, m_text.c_str());
        return;
    }
    *width = static_cast<float>(m_strip->cellWidth * (MiddleCells() + 2));
    *height = static_cast<float>(m_strip->cellHeight);
}

void cTextButtonModel::DrawCells(float left, float top, int middle) const
{
    // Works on a copy of the parameters, so the source rectangle and its flag don't reach the text
    // drawn afterwards.
    Graphics2d::sDrawParams params = Graphics2d::GetDrawState().params;
    params.flags |= Graphics2d::DRAW_USE_SOURCE_RECT;
    Graphics2d::ICanvas* canvas = Graphics2d::GetDrawState().canvas;
    const int count = middle + 2;
    for (int i = 0; i < count; ++i) {
        // The first cell is the left cap, the last the right cap, and those between repeat the
        // middle one: with two middle cells and first cell 3, the row is 3, 4, 4, 5.
        const int cell = m_firstCell + (i == 0 ? 0 : i == count - 1 ? 2 : 1);
        params.sourceRect = m_strip->GetCell(cell);
        Graphics2d::DrawImage(m_strip->image, left + static_cast<float>(i * m_strip->cellWidth), top, params, canvas);
    }
}

int cTextButtonModel::Draw(const float position[2], float, const sGraphicsModelState*)
{
    // Without text nothing is drawn, not even the caps.
    if (m_text.empty() || m_font == nullptr)
        return 1;
    float textY = position[1];
    if (m_strip != nullptr) {
        const int middle = MiddleCells();
        const float cellWidth = static_cast<float>(m_strip->cellWidth);
        const float cellHeight = static_cast<float>(m_strip->cellHeight);
        // The position is the button's centre: three middle cells and two caps of 16 pixels make
        // 80, so the row starts 40 to the left.
        DrawCells(position[0] - cellWidth * static_cast<float>(middle + 2) / 2, position[1] - cellHeight / 2, middle);
        // Lowers the baseline from the centre by a share of the cell height: 7.5 pixels for cells
        // 60 high, but 10 for cells 40 high.
        textY += cellHeight * (m_strip->cellHeight == 60 ? 0.125f : 0.25f);
    }
    sGraphicsModelState textState;
    textState.color = m_textColor;
    m_font->DrawText(m_text.c_str(), position[0], textY, &textState, TEXT_CENTER_X | TEXT_BASELINE);
    return 0;
}

IGraphicsModel* CreateTextButtonModel(const char* imageName, const char* text, int state, const char* modelName)
{
    if (state < 0 || state >= kTextButtonStates)
        return nullptr;
    const std::string name = modelName ? modelName : JoinModelName(imageName, kStateSuffixes[state]);
    const char* image = InternName(imageName);
    IResourceManager* resources = GetResourceManager();
    // Without a resource manager or the sheet, the font and strip stay null; a model is still
    // returned, but it draws nothing.
    Image* sheet = resources ? resources->GetImage(image) : nullptr;
    cGraphicsFontBase* font = nullptr;
    std::unique_ptr<sImageStrip> strip;
    sColorARGB color{1.0f, 1.0f, 1.0f, 1.0f};
    if (sheet != nullptr) {
        const int rows = ReadNumberAttribute(resources->GetImageAttribute(image, "rows", "1"));
        const int columns = ReadNumberAttribute(resources->GetImageAttribute(image, "cols", "1"));
        color = {ByteAttribute(*resources, image, "text_a"), ByteAttribute(*resources, image, "text_r"),
                 ByteAttribute(*resources, image, "text_g"), ByteAttribute(*resources, image, "text_b")};
        font = GetGraphicsFont(InternName(resources->GetImageAttribute(image, "text_font", "Arial20")));
        strip = std::make_unique<sImageStrip>(sheet, rows, columns);
    }
    return new cTextButtonModel(name.c_str(), font, std::move(strip), text ? text : "", kCellsPerState * state, color);
}

void RegisterTextButtonModels(const char* imageName, const char* text, const char* baseName)
{
    const char* base = baseName ? baseName : imageName;
    for (int state = 0; state < kTextButtonStates; ++state) {
        // The loop stays within the valid states, so the model is not null when it is registered
        // and released.
        IGraphicsModel* model = CreateTextButtonModel(imageName, text, state, JoinModelName(base, kStateSuffixes[state]).c_str());
        RegisterGraphicsModel(model);
        // Gives up the creation reference, which belongs to this function.
        model->Release();
    }
}
