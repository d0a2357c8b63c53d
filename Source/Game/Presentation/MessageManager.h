#pragma once
// The game's texts from its CSV tables (event messages, hints, tutorial lessons, tooltips): rows by name,
// which rows were shown, and at most one pending request that becomes a popup on the next frame; and the
// popup box itself, a framed, word-wrapped text with an optional picture that grows open, may slide to its
// place and, when modal, pauses the game until its OK button is pressed.

#include <cstdint>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "Gui/Button.h"
#include "Gui/GuiElement.h"
#include "Gui/WrapText.h"
#include "Util/CsvTable.h"
#include "Util/Geometry.h"
#include "Util/HashTable.h"
#include "Util/RefPtr.h"

class Image;
class cImageFactory;
class cGraphicsFontBase;
class IGraphicsModel;

// One row of a text table.
struct sMessageEntry
{
    const char* name = nullptr;     // interned
    const char* message = nullptr;  // a cell of a table the manager keeps
    std::uint8_t modal = 0;
    std::uint8_t repeat = 0;
    const char* meta = nullptr;     // the picture text; null without a "Meta" column
};

enum ePopupAnchor : int
{
    POPUP_ANCHOR_BY_MODAL = 0,    // 1 when modal, else 2
    POPUP_ANCHOR_MAP = 1,         // the map region, narrowed to 0.8 of its width
    POPUP_ANCHOR_LEFT_PANEL = 2,  // screen region 22
    POPUP_ANCHOR_MAP_RAISED = 3,  // as 1, 90 pixels higher
    POPUP_ANCHOR_GIVEN = 4,       // the request's own rectangle
};

enum ePopupAlignment : int
{
    POPUP_ALIGN_CENTRE = 0,
    POPUP_ALIGN_TOP = 1,
    POPUP_ALIGN_BOTTOM = 2,
};

// What a popup is asked to show.
struct sPopupRequest
{
    sPopupRequest();
    explicit sPopupRequest(const char* requestText);

    // The rectangle from the anchor kind (nothing for POPUP_ANCHOR_GIVEN, or without a renderer).
    void PlaceByAnchor();
    // The resource manager's image of that name, or none.
    void SetPicture(const char* name);

    const char* text = nullptr;
    int modal = 1;
    int anchorKind = POPUP_ANCHOR_BY_MODAL;
    int verticalAlignment = POPUP_ALIGN_CENTRE;
    sFloatRect rect;
    std::uint8_t slide = 0;  // grow open at the map's centre, then slide to the anchor
    const char* font;        // interned, "Papyrus12" unless changed
    Image* picture = nullptr;
    // The popup that receives the request takes it over and deletes it when it closes.
    cImageFactory* pictureFactory = nullptr;
};

class cMessageManager
{
public:
    // A name's mark when it was never shown.
    static constexpr std::int32_t kNeverShown = 0x7FFFFFFF;

    cMessageManager();
    ~cMessageManager();
    cMessageManager(const cMessageManager&) = delete;
    cMessageManager& operator=(const cMessageManager&) = delete;

    // Adds the rows of a text table; a row named like an earlier one replaces it. A missing file, or one
    // without a "Name" or "Message" column, adds nothing. Returns 0.
    int LoadCsv(const char* path);
    // 0 accepted (the request waits for ShowPending), 1 refused: a row without the Repeat flag is refused
    // while a request is pending or once it was shown; a Repeat row replaces what was pending.
    int Request(const sMessageEntry* entry, const sPopupRequest& request);
    // -1 when no row has that name, else the result of Request.
    int Post(const char* name, const sPopupRequest& request);
    // The row of that name, or null.
    const sMessageEntry* FindEntry(const char* name) const;

    bool WasShown(const char* name) const;
    // True marks the name with the current sequence; false removes its mark. Returns 0.
    int SetShown(const char* name, bool shown);
    // Every mark removed and the sequence back to 0; a pending request stays. Returns 0.
    int ResetShown();
    // Removes the marks of the current sequence, the pending row's included. Returns 0.
    int ForgetRecentShown();
    // The tutorial starts a new sequence at every lesson.
    void AdvanceSequence() { ++m_sequence; }
    int GetSequence() const { return m_sequence; }

    // Shows the pending request in the message popup. Returns 0.
    int ShowPending();
    bool HasPending() const { return m_pending.has_value(); }
    const char* GetLastShownName() const { return m_lastShown; }

private:
    void AddRows(const cCsvTable& table);
    void DropPendingFactory();

    std::list<cCsvTable> m_tables;  // the entries point into their cells
    cHashTable<const char*, std::int32_t> m_shown;
    cHashTable<const char*, sMessageEntry> m_rows;
    // A copy: the rows map moves its items when it grows.
    std::optional<sMessageEntry> m_pending;
    std::int32_t m_pendingMark = kNeverShown;
    const char* m_lastShown = nullptr;
    const char* m_defaultFont = nullptr;
    sPopupRequest m_pendingRequest;
    std::int32_t m_sequence = 0;
};

// Line i of a wrapped text, without its trailing white space.
std::string WrappedLineText(const std::string& text, const sWrappedText& lines, std::size_t line);

// The text tables are looked up without regard to letter case below the program folder; tests point the
// lookup at a folder of their own (an empty path restores the program folder).
void SetTextTableRoot(const std::filesystem::path& root);
std::optional<std::filesystem::path> FindTextTable(const char* path);

class cModalPopup : public cBaseGuiElement, public ILineWidths, public IButtonListener
{
public:
    cModalPopup() = default;
    ~cModalPopup() override;

    // Deletes the factory it owned and takes over the request's; the factory's image becomes the picture.
    void SetRequest(const sPopupRequest& request);
    // Wraps the text to the rectangle's width and sizes the box (and its OK button when modal).
    void Layout();
    // Opening timer back to 1.0, then into the GUI layout.
    void Open();
    void Close();

    int Update(float dt) override;
    int Draw() override;
    void Show() override;
    void Hide() override;
    void OnClick(cButton* button) override;
    int GetLineWidth(int lineIndex, int defaultWidth) override;

    const sPopupRequest& GetRequest() const { return m_request; }
    const char* GetText() const { return m_text.c_str(); }
    void SetOpeningTimer(float seconds) { m_timer = seconds; }
    float GetScale() const { return m_scale; }
    int GetLineCount() const { return m_lineCount; }
    float GetLineHeight() const { return static_cast<float>(m_lineHeight); }
    const sWrappedText& GetWrappedText() const { return m_lines; }
    cButton& GetOkButton() { return m_ok; }

private:
    // 0 when opened, 1 after half a second.
    float OpeningProgress() const { return 2.0f - 2.0f * m_timer; }
    int PictureLines() const;
    void DrawLines(float alpha);

    float m_timer = 1.0f;
    float m_scale = 0.0f;
    sWrappedText m_lines;
    int m_lineHeight = 0;
    int m_lineCount = 0;
    sPopupRequest m_request;
    std::string m_text;
    cGraphicsFontBase* m_font = nullptr;
    cButton m_ok;
    std::vector<cRefPtr<IGraphicsModel>> m_lineModels;
    bool m_holdsPause = false;  // a modal Show paused the game; its Hide gives the pause back
};

// The message popup, shared by every event, hint and tutorial message.
cModalPopup& GetMessagePopup();
// Closes the message popup and opens it with a copy of the request (which takes over its factory).
int ShowPopup(const sPopupRequest& request);
bool IsPopupOpen();
// The shown request's modal value, 0 while the popup is closed.
int GetPopupModalState();
// Closes the message popup; false.
bool CloseAllPopups();
// The "PopUpFrame" frame model from the image "popup_frame".
void RegisterModalFrameModel();
