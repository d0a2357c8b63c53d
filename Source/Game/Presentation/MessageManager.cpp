/*
 * Loads tables of named messages, keeps at most one requested message waiting, and runs the single
 * popup that displays it. Table rows become entries; Post looks an entry up and Request parks it
 * with its popup settings until ShowPending hands both to ShowPopup. That call places, lays out
 * and shows the shared popup, which then animates its opening and, when modal, pauses the game
 * until it is hidden. A picture factory travels with the request, and whoever holds the request at
 * that moment has to delete it. Marks compared with a running sequence number stop non-repeating
 * messages from coming back.
 */
#include "Game/Presentation/MessageManager.h"

#include <algorithm>
#include <cmath>

#include "Engine/ResourceManager.h"
#include "Fonts/FontManager.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/ImageFactory.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Graphics/Graphics2d.h"
#include "Graphics/ImageManager.h"
#include "Gui/DialogFrameModel.h"
#include "Gui/GuiLayout.h"
#include "Gui/TextModels.h"
#include "Platform/Paths.h"
#include "Util/InternedName.h"

namespace
{
constexpr int kMapRegion = 0;
constexpr int kLeftPanelRegion = 22;
constexpr float kNarrowedMapWidth = 0.8f;
constexpr float kRaisedAnchorLift = 90.0f;
constexpr float kOkButtonGap = 10.0f;
constexpr float kPopupDepth = 49.0f;
constexpr float kOkButtonDepth = 50.0f;
constexpr float kFrameDepth = 25.0f;
constexpr float kTextDepth = 26.0f;
constexpr float kPictureShownScale = 0.8f;
constexpr int kPictureGap = 2;
constexpr int kCentredTextFlags = TEXT_CENTER_X | TEXT_CENTER_Y;

std::filesystem::path& TextTableRoot()
{
    static std::filesystem::path root;
    return root;
}

const sFloatRect* ScreenRegion(int index)
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    return renderer ? renderer->GetScreenRegion(index) : nullptr;
}

sVector2 CentreOf(const sFloatRect& rect)
{
    return {rect.x + 0.5f * rect.width, rect.y + 0.5f * rect.height};
}

// The clamp makes inputs outside 0 to 1 land on the end values, so callers need not limit their
// time fraction.
float Smoothstep(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Grows to 1.1 by u = 0.7, then settles to 1.0 by u = 1.
float OpeningScale(float u)
{
    if (u < 0.7f)
        return 1.1f * Smoothstep(u / 0.7f);
    // The overshoot fades over the last 0.3: at u = 0.85 the inner fraction is 0.5, Smoothstep
    // gives 0.5 and the scale is 1.05. Capping u at 1 holds the scale at 1.0 afterwards.
    return 1.0f + 0.1f * (1.0f - Smoothstep((std::min(u, 1.0f) - 0.7f) / 0.3f));
}

// Without a running game the phase reads as level start, so ShowPopup does not slide the popup.
int CurrentPhase()
{
    IZarunGame* game = GetGame();
    return game ? game->GetLevelState()->phase : PHASE_LEVEL_START;
}

} // namespace

// --- requests -------------------------------------------------------------------------------------

sPopupRequest::sPopupRequest() : font(InternName("Papyrus12")) {}

sPopupRequest::sPopupRequest(const char* requestText) : sPopupRequest()
{
    text = requestText;
}

// Replaces the rectangle with one derived from a screen region. Any other anchor kind, or a
// missing region, leaves the caller's rectangle as it was. The result is rebuilt from the region
// on each call, so calling it twice, as ShowPending followed by ShowPopup does, does not narrow or
// lift the rectangle twice.
void sPopupRequest::PlaceByAnchor()
{
    int kind = anchorKind;
    if (kind == POPUP_ANCHOR_BY_MODAL)
        kind = modal ? POPUP_ANCHOR_MAP : POPUP_ANCHOR_LEFT_PANEL;
    if (kind != POPUP_ANCHOR_MAP && kind != POPUP_ANCHOR_LEFT_PANEL && kind != POPUP_ANCHOR_MAP_RAISED)
        return;
    const sFloatRect* region = ScreenRegion(kind == POPUP_ANCHOR_LEFT_PANEL ? kLeftPanelRegion : kMapRegion);
    if (region == nullptr)
        return;
    rect = *region;
    if (kind == POPUP_ANCHOR_LEFT_PANEL)
        return;
    // Narrows around the region's centre, so x must be worked out while width is still the full
    // one. A region at x = 0 with width 800 gives x = 400 - 320 = 80 and width 640.
    rect.x = rect.x + 0.5f * rect.width - 0.5f * kNarrowedMapWidth * rect.width;
    rect.width *= kNarrowedMapWidth;
    if (kind == POPUP_ANCHOR_MAP_RAISED)
        rect.y -= kRaisedAnchorLift;
}

void sPopupRequest::SetPicture(const char* name)
{
    IResourceManager* resources = GetResourceManager();
    picture = resources && name ? resources->GetImage(InternName(name)) : nullptr;
}

// Needs one more offset than there are lines, since a line ends where the next begins. For a line
// of nothing but white space the search yields npos, which plus one wraps to 0, so the whole line
// is erased.
std::string WrappedLineText(const std::string& text, const sWrappedText& lines, std::size_t line)
{
    std::string part = text.substr(static_cast<std::size_t>(lines.offsets[line]),
                                   static_cast<std::size_t>(lines.offsets[line + 1] - lines.offsets[line]));
    part.erase(part.find_last_not_of(" \t\n\v\f\r") + 1);
    return part;
}

// --- text table lookup ------------------------------------------------------------------------------

void SetTextTableRoot(const std::filesystem::path& root)
{
    TextTableRoot() = root;
}

// An absolute path is resolved as it stands; a relative one is searched for under the configured
// root, or under the program folder while no root is set. A null or empty path finds nothing.
std::optional<std::filesystem::path> FindTextTable(const char* path)
{
    const std::string normal = Platform::NormalizePath(path ? path : "");
    if (normal.empty())
        return std::nullopt;
    if (normal.front() == '/')
        return Platform::ResolveExisting(normal);
    const std::filesystem::path& root = TextTableRoot();
    return Platform::FindCaseInsensitive(root.empty() ? std::filesystem::path(Platform::GetProgramFolder()) : root,
                                         normal);
}

// --- message manager --------------------------------------------------------------------------------

cMessageManager::cMessageManager() : m_shown(16, 16, kNeverShown), m_rows(16, 16, sMessageEntry{}) {}

cMessageManager::~cMessageManager()
{
    DropPendingFactory();
}

// Returns 0 whether or not a table was taken, so the result does not tell a caller that the file
// was missing or unusable.
int cMessageManager::LoadCsv(const char* path)
{
    const auto resolved = FindTextTable(path);
    if (!resolved)
        return 0;
    // Loaded in place: the entries point into the cells, which must not move afterwards.
    cCsvTable& table = m_tables.emplace_back();
    table.Load(resolved->c_str());
    // A usable table needs a header row, at least one further row and both required columns.
    // Dropping it here is harmless because AddRows has not yet made entries that point into its
    // cells.
    if (table.GetRowCount() < 2 || table.FindColumn("Name") < 0 || table.FindColumn("Message") < 0) {
        m_tables.pop_back();
        return 0;
    }
    AddRows(table);
    return 0;
}

void cMessageManager::AddRows(const cCsvTable& table)
{
    const int nameColumn = table.FindColumn("Name");
    const int messageColumn = table.FindColumn("Message");
    const int modalColumn = table.FindColumn("Modal");
    const int repeatColumn = table.FindColumn("Repeat");
    const int metaColumn = table.FindColumn("Meta");
    for (int row = 1; row < table.GetRowCount(); ++row) {
        const char* name = table.GetCell(row, nameColumn);
        // Blank lines (and the one after the last line end) are no rows.
        if (*name == '\0')
            continue;
        sMessageEntry entry;
        entry.name = InternName(name);
        entry.message = table.GetCell(row, messageColumn);
        // The flag columns are optional and count as set by any text at all, so a cell holding "0"
        // also means true.
        entry.modal = modalColumn >= 0 && *table.GetCell(row, modalColumn) != '\0';
        entry.repeat = repeatColumn >= 0 && *table.GetCell(row, repeatColumn) != '\0';
        entry.meta = metaColumn >= 0 ? table.GetCell(row, metaColumn) : nullptr;
        m_rows.Set(entry.name, entry);
    }
}

// Returns 0 when the message is now waiting and 1 when it was refused. A non-repeating entry gives
// way to any waiting message and is refused once shown; a repeating one replaces whatever waits.
// On refusal nothing is stored, so the request's factory stays with the caller.
int cMessageManager::Request(const sMessageEntry* entry, const sPopupRequest& request)
{
    if (entry == nullptr)
        return 1;
    if (!entry->repeat && (m_pending || WasShown(entry->name)))
        return 1;
    // The replaced request's factory is deleted unless the new request carries the same one;
    // deleting it then would leave the stored request with a dangling pointer.
    if (request.pictureFactory != m_pendingRequest.pictureFactory)
        DropPendingFactory();
    m_pendingRequest = request;
    m_pending = *entry;
    // The shown mark is fixed at request time, not when the popup appears, so ForgetRecentShown
    // can still recognise a message that is waiting.
    m_pendingMark = m_sequence;
    return 0;
}

// Passes on Request's 0 or 1, and gives -1 when no table row has this name.
int cMessageManager::Post(const char* name, const sPopupRequest& request)
{
    const sMessageEntry* entry = FindEntry(name);
    return entry ? Request(entry, request) : -1;
}

const sMessageEntry* cMessageManager::FindEntry(const char* name) const
{
    const char* key = InternName(name);
    int slot = 0;
    if (key == nullptr || m_rows.FindBucket(key, slot) < 0)
        return nullptr;
    return &m_rows.ItemAt(slot).value;
}

bool cMessageManager::WasShown(const char* name) const
{
    // A name without a mark reads as kNeverShown, which has to stay above every sequence number
    // for this comparison to work.
    return m_shown.Get(InternName(name)) <= m_sequence;
}

int cMessageManager::SetShown(const char* name, bool shown)
{
    const char* key = InternName(name);
    if (key == nullptr)
        return 0;
    if (shown)
        m_shown.Set(key, m_sequence);
    else
        m_shown.Remove(key);
    return 0;
}

int cMessageManager::ResetShown()
{
    m_shown.Clear();
    m_sequence = 0;
    return 0;
}

// Drops the marks made at the current sequence number or later, so those messages can be requested
// again; older marks stay.
int cMessageManager::ForgetRecentShown()
{
    // Keys are gathered first because removing them inside the loop would change the table being
    // walked.
    std::vector<const char*> recent;
    for (const auto& item : m_shown)
        if (item.value >= m_sequence)
            recent.push_back(item.key);
    for (const char* name : recent)
        m_shown.Remove(name);
    // A message still waiting from this sequence number will be stored with kNeverShown when it
    // appears, so it too counts as not shown.
    if (m_pendingMark == m_sequence)
        m_pendingMark = kNeverShown;
    return 0;
}

int cMessageManager::ShowPending()
{
    if (!m_pending)
        return 0;
    const sMessageEntry entry = *m_pending;
    sPopupRequest request = m_pendingRequest;
    // The waiting slot is emptied before the popup opens, which lets further non-repeating
    // requests in. The stored request is reset without deleting its factory, since the local copy
    // now carries it.
    m_pending.reset();
    m_pendingRequest = sPopupRequest();  // the factory goes to the popup
    // Text and modality come from the table and override the request. Modality must be set before
    // PlaceByAnchor, which may choose the region by it.
    request.text = entry.message;
    request.modal = entry.modal;
    request.PlaceByAnchor();
    if (request.font == nullptr)
        request.font = m_defaultFont;
    // The table's Meta text supplies a picture only when the caller gave neither an image nor a
    // factory.
    if (request.picture == nullptr && request.pictureFactory == nullptr)
        request.pictureFactory = CreatePictureFactory(entry.meta ? entry.meta : "");
    ShowPopup(request);
    // Repeating messages get no mark, as Request does not consult it for them.
    if (!entry.repeat)
        m_shown.Set(entry.name, m_pendingMark);
    m_lastShown = entry.name;
    return 0;
}

void cMessageManager::DropPendingFactory()
{
    delete m_pendingRequest.pictureFactory;
    m_pendingRequest.pictureFactory = nullptr;
}

// --- the popup ------------------------------------------------------------------------------------

cModalPopup::~cModalPopup()
{
    delete m_request.pictureFactory;
}

// Takes over the request's factory and deletes the previous one, unless both are the same object.
// An image made by the factory replaces any picture already in the request.
void cModalPopup::SetRequest(const sPopupRequest& request)
{
    if (request.pictureFactory != m_request.pictureFactory)
        delete m_request.pictureFactory;
    m_request = request;
    if (m_request.pictureFactory != nullptr)
        m_request.picture = m_request.pictureFactory->CreateImage();
}

int cModalPopup::PictureLines() const
{
    if (m_request.picture == nullptr || m_lineHeight <= 0)
        return 0;
    // Rounds up, so a partly covered line counts as beside the picture: a height of 50 with lines
    // of 16 gives (50 + 15) / 16 = 4.
    return (m_request.picture->getHeight() + m_lineHeight - 1) / m_lineHeight;
}

// WrapText asks for widths through this method, so lines next to the picture wrap earlier than
// those below it. The floor of 0 covers a picture wider than the popup.
int cModalPopup::GetLineWidth(int lineIndex, int defaultWidth)
{
    if (lineIndex < PictureLines())
        return std::max(defaultWidth - m_request.picture->getWidth() - kPictureGap, 0);
    return defaultWidth;
}

// Turns the request's rectangle into the final popup rectangle. The order matters: the font gives
// the line height, that decides which lines sit beside the picture, the wrapping gives the line
// count, and only then are the height and the button position known.
void cModalPopup::Layout()
{
    m_font = GetGraphicsFont(m_request.font);
    float letterWidth = 0.0f;
    float letterHeight = 0.0f;
    if (m_font != nullptr)
        m_font->MeasureText(&letterWidth, &letterHeight, "X");
    m_lineHeight = static_cast<int>(letterHeight);

    m_text = m_request.text ? m_request.text : "";
    WrapText(&m_lines, m_text.c_str(), static_cast<int>(m_request.rect.width), m_font, this);
    const int wrapped = static_cast<int>(m_lines.offsets.size()) - 1;
    // A picture taller than the text still gets its full height. If wrapping yields no offsets,
    // wrapped is -1, the loop below does not run and the count falls back to the picture's lines.
    m_lineCount = std::max(wrapped, PictureLines());
    m_lineModels.clear();
    for (int i = 0; i < wrapped; ++i)
        m_lineModels.emplace_back(CreateTextModel(m_request.font, WrappedLineText(m_text, m_lines, static_cast<std::size_t>(i)).c_str(),
                                                  kCentredTextFlags, nullptr));

    float height = static_cast<float>(m_lineCount * m_lineHeight);
    float buttonHeight = 0.0f;
    if (m_request.modal) {
        m_ok.Setup(true, 0, 0, 0, 0, kRandomHoverSound, "button_ok_up", "button_ok_over", "button_ok_down", "button_ok_up");
        buttonHeight = m_ok.GetButtonRect().height;
        height += buttonHeight + kOkButtonGap;
    }

    // The alignment must use the old height before it is overwritten. With y = 100, height 400 and
    // a content height of 120, centring gives y = 240 and bottom alignment y = 380; any other
    // alignment keeps the top edge.
    sFloatRect& rect = m_request.rect;
    if (m_request.verticalAlignment == POPUP_ALIGN_CENTRE)
        rect.y = rect.y + 0.5f * rect.height - 0.5f * height;
    else if (m_request.verticalAlignment == POPUP_ALIGN_BOTTOM)
        rect.y = rect.y + rect.height - height;
    rect.height = height;
    SetRect(&rect);
    SetDepth(kPopupDepth);

    if (m_request.modal) {
        m_ok.SetCenter(rect.x + 0.5f * rect.width, rect.y + rect.height - 0.5f * buttonHeight);
        m_ok.SetBaseDepth(kOkButtonDepth);
        m_ok.SetListener(this);
    }
}

void cModalPopup::Open()
{
    m_timer = 1.0f;
    ShowGuiElement(this);
}

void cModalPopup::Close()
{
    HideGuiElement(this);
}

// The timer runs down from 1. The scaled bounds are rebuilt around the centre each time, while the
// request's rectangle keeps the full size and so remains the fixed reference.
int cModalPopup::Update(float dt)
{
    m_timer -= dt;
    const float u = OpeningProgress();
    m_scale = OpeningScale(u);

    const sVector2 anchor = CentreOf(m_request.rect);
    sVector2 centre = anchor;
    const sFloatRect* map = ScreenRegion(kMapRegion);
    // A sliding popup waits at the map's centre until the timer falls below 0.5, then reaches its
    // anchor at 0.25. At 0.375 t is 0.5, halfway along.
    if (m_request.slide && map != nullptr && m_timer > 0.25f) {
        const sVector2 start = CentreOf(*map);
        const float t = m_timer >= 0.5f ? 0.0f : (0.5f - m_timer) * 4.0f;
        centre = {start.x + (anchor.x - start.x) * t, start.y + (anchor.y - start.y) * t};
    }
    const float width = m_request.rect.width * m_scale;
    const float height = m_request.rect.height * m_scale;
    const sFloatRect bounds{centre.x - 0.5f * width, centre.y - 0.5f * height, width, height};
    SetRect(&bounds);

    // Show leaves the button disabled, so a click cannot dismiss the popup while it is still
    // opening.
    if (m_request.modal && u >= 1.0f && m_ok.GetMode() == BUTTON_DISABLED)
        m_ok.SetMode(BUTTON_ENABLED);
    return 0;
}

int cModalPopup::Draw()
{
    const sVector2 centre = CentreOf(m_bounds);
    if (IGraphicsModel* frame = GetGraphicsModel(InternName("PopUpFrame"))) {
        sGraphicsModelState state;
        state.scaleX = m_request.rect.width;
        state.scaleY = m_request.rect.height;
        state.depth = kFrameDepth;
        const float position[2] = {centre.x, centre.y};
        frame->Draw(position, 0.0f, &state);
        frame->Release();
    }
    if (m_lineCount == 0)
        return 0;
    // The popup's scale is not passed to this draw call, so the picture is held back until the
    // popup has nearly reached full size.
    if (m_request.picture != nullptr && m_scale > kPictureShownScale) {
        Graphics2d::sDrawState& drawState = Graphics2d::GetDrawState();
        Graphics2d::DrawImage(m_request.picture, m_bounds.x, m_bounds.y, drawState.params, drawState.canvas);
    }
    DrawLines(std::min(OpeningProgress(), 1.0f));
    return 0;
}

void cModalPopup::DrawLines(float alpha)
{
    sGraphicsModelState state;
    state.color = {alpha, 0.0f, 0.0f, 0.0f};
    state.depth = kTextDepth;
    state.scaleX = m_scale;
    state.scaleY = m_scale;
    const int besidePicture = PictureLines();
    const float indent = m_request.picture ? static_cast<float>(m_request.picture->getWidth() + kPictureGap) : 0.0f;
    const float lineHeight = static_cast<float>(m_lineHeight) * m_scale;
    for (std::size_t i = 0; i < m_lineModels.size(); ++i) {
        IGraphicsModel* model = m_lineModels[i].Get();
        float width = 0.0f;
        float height = 0.0f;
        model->GetSize(&width, &height, &state);
        const float left = m_bounds.x + (static_cast<int>(i) < besidePicture ? indent : 0.0f);
        // The models are centred on their position, so adding half the scaled width makes the
        // lines left-aligned. Vertically, line index 2 at a height of 16 is centred 40 below the
        // top.
        const float position[2] = {left + 0.5f * width, m_bounds.y + (static_cast<float>(i) + 0.5f) * lineHeight};
        model->Draw(position, 0.0f, &state);
    }
}

void cModalPopup::Show()
{
    if (!m_request.modal)
        return;
    if (IZarunGame* game = GetGame()) {
        game->Pause();
        // Records that this popup paused the game, so that Hide resumes it once and only if Show
        // did pause it.
        m_holdsPause = true;
    }
    ShowGuiElement(&m_ok);
    PushGuiElement(&m_ok, GUI_LIST_FOCUS);
    m_ok.SetMode(BUTTON_DISABLED);
}

void cModalPopup::Hide()
{
    // The factory lives no longer than the display. Clearing the pointer keeps the destructor and
    // the next SetRequest from deleting it again.
    if (m_request.pictureFactory != nullptr) {
        delete m_request.pictureFactory;
        m_request.pictureFactory = nullptr;
        m_request.picture = nullptr;  // the factory's image went with it
    }
    if (IsGuiElementShown(&m_ok))
        HideGuiElement(&m_ok);
    if (m_holdsPause) {
        m_holdsPause = false;
        if (IZarunGame* game = GetGame())
            game->Resume();
    }
}

void cModalPopup::OnClick(cButton*)
{
    HideGuiElement(this);
}

// --- the message popup ------------------------------------------------------------------------------

cModalPopup& GetMessagePopup()
{
    static cModalPopup popup;
    return popup;
}

// Shows the request in the shared popup, replacing whatever is open, and hands it the request's
// picture factory; the caller must not delete that factory afterwards.
int ShowPopup(const sPopupRequest& request)
{
    sPopupRequest copy = request;
    copy.PlaceByAnchor();
    // Tests the anchor as requested, so a popup that lands in the left panel through
    // POPUP_ANCHOR_BY_MODAL does not slide.
    copy.slide = request.anchorKind == POPUP_ANCHOR_LEFT_PANEL && CurrentPhase() == PHASE_EXPLORE;
    cModalPopup& popup = GetMessagePopup();
    if (IsGuiElementShown(&popup))
        HideGuiElement(&popup);
    // The same object is reused, so the old popup's removal must be finished first. If Hide ran
    // after SetRequest, it would delete the new request's factory and clear its picture.
    FlushGuiRemovals();
    popup.SetRequest(copy);
    popup.Layout();
    popup.SetOpeningTimer(1.0f);
    return ShowGuiElement(&popup);
}

bool IsPopupOpen()
{
    return IsGuiElementShown(&GetMessagePopup());
}

int GetPopupModalState()
{
    return IsPopupOpen() ? GetMessagePopup().GetRequest().modal : 0;
}

// Returns false whether or not a popup was open, so the result does not say if anything was
// closed.
bool CloseAllPopups()
{
    cModalPopup& popup = GetMessagePopup();
    if (IsGuiElementShown(&popup))
        HideGuiElement(&popup);
    return false;
}

// Draw looks the frame up under this last name and leaves the frame out when no such model is
// found.
void RegisterModalFrameModel()
{
    RegisterDialogFrameModel("popup_frame", sFloatRect{-10.0f, -12.0f, 30.0f, 32.0f}, "PopUpFrame");
}
