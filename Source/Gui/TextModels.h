#pragma once
// Models that draw text with a registry font: a plain text, and a text on a button sheet whose left cap,
// middle and right cap cells stretch to the text's width.

#include <memory>
#include <string>

#include "Gui/GraphicsModel.h"
#include "Gui/ImageModels.h"

class cGraphicsFontBase;

// Owns a copy of a fixed text.
class cStaticGraphicsText : public IGraphicsText
{
public:
    explicit cStaticGraphicsText(const char* text) : m_text(text ? text : "") {}
    const char* GetText() override { return m_text.c_str(); }

private:
    std::string m_text;
};

// The flags of text models when none are given: centred on the position, with a shadow.
constexpr int kDefaultTextModelFlags = 19;

class cTextModel : public cBaseGraphicsModel
{
public:
    // Takes the text object; flags -1 mean kDefaultTextModelFlags.
    cTextModel(const char* name, cGraphicsFontBase* font, IGraphicsText* text, int flags);
    void GetSize(float* width, float* height, const sGraphicsModelState* state) override;
    int Draw(const float position[2], float angle, const sGraphicsModelState* state) override;
    int Flags() const { return m_flags; }

private:
    cGraphicsFontBase* m_font;
    std::unique_ptr<IGraphicsText> m_text;
    int m_flags;
};

// The button states' model-name suffixes: "up", "down", "over", "disabled".
constexpr int kTextButtonStates = 4;

class cTextButtonModel : public cBaseGraphicsModel
{
public:
    // Without a strip the text is drawn alone.
    cTextButtonModel(const char* name, cGraphicsFontBase* font, std::unique_ptr<sImageStrip> strip, std::string text,
                     int firstCell, const sColorARGB& textColor);
    // The cells' size, or without a strip the text's; (0, 0) without a font. The scale is not applied.
    void GetSize(float* width, float* height, const sGraphicsModelState* state) override;
    int Draw(const float position[2], float angle, const sGraphicsModelState* state) override;
    // The number of middle cells under the text.
    int MiddleCells() const;

private:
    void DrawCells(float left, float top, int middle) const;

    cGraphicsFontBase* m_font;
    std::unique_ptr<sImageStrip> m_strip;
    std::string m_text;
    int m_firstCell;
    sColorARGB m_textColor;
};

// New models with their creation reference (not registered). A null or unknown font draws nothing.
IGraphicsModel* CreateTextModel(const char* fontName, const char* text, int flags, const char* modelName);
IGraphicsModel* CreateTextModelForText(const char* fontName, IGraphicsText* text, int flags, const char* modelName);
// A button state's model over the sheet image: cells 3 x state of its first row, its text colour from
// "text_r", "text_g", "text_b", "text_a" (0-255) and its font from "text_font" (default "Arial20"). The
// name defaults to "<image>_<suffix>". Null for a state outside 0-3.
IGraphicsModel* CreateTextButtonModel(const char* imageName, const char* text, int state, const char* modelName);
// Makes and registers the four state models "<base>_up", "_down", "_over", "_disabled" (base: the image).
void RegisterTextButtonModels(const char* imageName, const char* text, const char* baseName);
