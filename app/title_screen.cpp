/*
 * Draws the title screen and turns keys and taps into a choice of difficulty. enter must come
 * first, since it loads the picture and sets the window through which the switcher is found. Input
 * changes m_selection and redraws at once with a null target; startSelected then looks up the
 * preset for that selection and hands it to the switcher. The scores are read from the table
 * afresh at each drawing.
 */
#include "app/title_screen.h"

#include "app/commands.h"
#include "app/screen_switcher.h"
#include "platform/base/text_encoding.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/picture.h"
#include "presentation/back_buffer.h"
#include "settings/high_score_table.h"

#include <string>

namespace {

constexpr Colour white{255, 255, 255};
constexpr Colour lightYellow{255, 255, 128};
constexpr uint32_t listFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;

} // namespace

TitleScreen::TitleScreen(HighScoreTable& highScores, BackBuffer& backBuffer)
    : m_highScores(highScores), m_backBuffer(backBuffer) {}

// A virtual call in a destructor stays in this class, so the picture is released here even if the
// screen was never deactivated.
TitleScreen::~TitleScreen() { onDeactivate(); }

void TitleScreen::enter(WindowHandle screenWindow, DrawingContext* backBufferSurface) {
    m_titlePicture = loadPicture(titlePictureId);
    surface = backBufferSurface;
    m_selection = -1;
    window = screenWindow;
    m_dropSound = loadSound("sndDrop");
    setSoftKeyVisible(commandPause, false);
}

void TitleScreen::onDeactivate() { m_titlePicture = Bitmap(); }

void TitleScreen::draw(DrawingContext* target) {
    composeAndCopy(target, [this](DrawingContext& backBuffer, const Rect& client) {
        backBuffer.fillRect(client, whiteBrush);
        DrawingContext picture;
        picture.selectBitmap(&m_titlePicture);
        backBuffer.copyBlock(0, 0, BackBuffer::width, BackBuffer::height, picture, 0, 0);

        // The hollow brush keeps roundRect from filling its inside, which would cover the word in
        // the picture.
        backBuffer.selectBrush(hollowBrush);
        backBuffer.selectPen(whitePen);
        if (m_selection >= 0 && m_selection < itemCount)
            backBuffer.roundRect(itemRects[static_cast<size_t>(m_selection)]);
        drawHighScores(backBuffer);
    });
}

void TitleScreen::drawHighScores(DrawingContext& backBuffer) {
    m_highScores.fillDefaults();
    const ScreenSwitcher* switcher = ScreenSwitcher::of(window);
    // Without a switcher the rank is -1, which equals no row index, so no entry is highlighted.
    const int32_t highlightRank = switcher ? switcher->highlightRank() : -1;
    backBuffer.setTransparentText(true);
    for (int32_t i = 0; i < HighScoreTable::entryCount; ++i) {
        const HighScoreEntry& entry = m_highScores.entries[static_cast<size_t>(i)];
        const bool highlighted = i == highlightRank;
        backBuffer.selectFont(highlighted ? &m_backBuffer.boldFont : &m_backBuffer.normalFont);
        backBuffer.setTextColour(highlighted ? lightYellow : white);
        // Row 2 is moved down by 28, so its name lies between 143 and 157.
        const int32_t dy = rowHeight * i;
        backBuffer.drawText(utf8FromUtf16(entry.nameText()), nameRect.translated(0, dy), listFormat);
        backBuffer.drawText(std::to_string(entry.score), scoreRect.translated(0, dy), listFormat);
    }
    // The back buffer outlives this call, so it is not left with the bold font when the last row
    // was highlighted.
    backBuffer.selectFont(&m_backBuffer.normalFont);
}

int32_t TitleScreen::handleMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_PAINT:
        paint(&TitleScreen::draw);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_TACTION) {
            startSelected();
        } else if (wParam == VK_UP) {
            m_selection = wrappedRow(m_selection, -1, itemCount);
            draw(nullptr);
        } else if (wParam == VK_DOWN) {
            m_selection = wrappedRow(m_selection, 1, itemCount);
            draw(nullptr);
        } else {
            // Leaves the switch, so that other keys pass without the sound.
            break;
        }
        // Heard after a start, as the game begins.
        playSound(m_dropSound, inTheBackground);
        break;
    case WM_LBUTTONDOWN:
        selectAt(lParam);
        break;
    case WM_LBUTTONUP:
        // The point is looked up again on release: a pen that slid off the words before lifting
        // clears the selection, and startSelected then does nothing.
        selectAt(lParam);
        startSelected();
        break;
    default:
        break;
    }
    return 0;
}

void TitleScreen::selectAt(int32_t lParam) {
    const Point point = unpackPoint(lParam);
    m_selection = -1;
    // Stops at the first hit. A tap at (50, 65) is below item 0, which ends at 60, and inside item
    // 1, so the selection becomes 1; a tap outside all three leaves -1.
    for (int32_t i = 0; i < itemCount && m_selection == -1; ++i) {
        if (itemRects[static_cast<size_t>(i)].contains(point))
            m_selection = i;
    }
    draw(nullptr);
}

void TitleScreen::startSelected() {
    // Return pressed before anything is framed arrives here with -1, which must not index the
    // presets.
    if (m_selection < 0 || m_selection >= itemCount)
        return;
    const GamePreset& preset = difficultyPresets[static_cast<size_t>(m_selection)];
    if (ScreenSwitcher* switcher = ScreenSwitcher::of(window))
        switcher->startGame(preset.junkRowCount, preset.startLevel);
}
