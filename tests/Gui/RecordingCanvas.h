#pragma once
// A canvas that records every drawing call, made the current draw state's target while it lives.

#include <string>
#include <vector>

#include "Graphics/Graphics2d.h"
#include "Util/InternedName.h"

class cRecordingCanvas : public Graphics2d::IQuadDrawingCanvas,
                         public Graphics2d::ILineDrawingCanvas,
                         public Graphics2d::ITextDrawingCanvas
{
public:
    struct sCall
    {
        std::string op;  // "fill", "image", "stretch", "line", "text"
        sRect rect;      // fill and stretch destinations; a line's two points as x, y, width = x2, height = y2
        float x = 0.0f;
        float y = 0.0f;
        Image* image = nullptr;
        std::string text;
        Graphics2d::sDrawParams params;
    };

    cRecordingCanvas()
    {
        Graphics2d::sDrawState state;
        state.canvas = this;
        Graphics2d::MakeDefaultDrawParams(state.params);
        Graphics2d::PushDrawState(state);
    }
    ~cRecordingCanvas() override { Graphics2d::PopDrawState(); }

    const char* GetTypeName(const char** name) override { return *name = InternName("RecordingCanvas"); }
    const sRect* GetBounds() override { return &m_bounds; }
    bool GetInterface(const char* name, void** out) override
    {
        if (name == ICanvas::InterfaceName())
            *out = static_cast<ICanvas*>(this);
        else if (name == IQuadDrawingCanvas::InterfaceName())
            *out = static_cast<IQuadDrawingCanvas*>(this);
        else if (name == ILineDrawingCanvas::InterfaceName())
            *out = static_cast<ILineDrawingCanvas*>(this);
        else if (name == ITextDrawingCanvas::InterfaceName() && acceptsText)
            *out = static_cast<ITextDrawingCanvas*>(this);
        else
            return false;
        return true;
    }

    int DrawFilledRect(const sRect& rect, const Graphics2d::sDrawParams& params) override
    {
        return Record({"fill", rect, 0, 0, nullptr, {}, params});
    }
    int DrawImage(Image* image, float x, float y, const Graphics2d::sDrawParams& params) override
    {
        return Record({"image", {}, x, y, image, {}, params});
    }
    int DrawStretchedImage(Image* image, const sRect& destination, const Graphics2d::sDrawParams& params) override
    {
        return Record({"stretch", destination, 0, 0, image, {}, params});
    }
    int DrawLine(float x1, float y1, float x2, float y2, const Graphics2d::sDrawParams& params) override
    {
        const sRect points{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)};
        return Record({"line", points, x1, y1, nullptr, {}, params});
    }
    int DrawText(const char* text, float x, float y, const Graphics2d::sDrawParams& params) override
    {
        return Record({"text", {}, x, y, nullptr, text, params});
    }

    // The recorded operations' names, in order.
    std::vector<std::string> Ops() const
    {
        std::vector<std::string> ops;
        for (const sCall& call : calls)
            ops.push_back(call.op);
        return ops;
    }

    std::vector<sCall> calls;
    bool acceptsText = true;  // false: text is drawn glyph by glyph as images

private:
    int Record(sCall call)
    {
        calls.push_back(std::move(call));
        return 0;
    }

    sRect m_bounds{0, 0, 800, 600};
};
