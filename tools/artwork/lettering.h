#pragma once
// Antialiased text from a DejaVu face, as coverage masks.
#include "tools/artwork/mask.h"

#include <string_view>

struct FT_LibraryRec_;
struct FT_FaceRec_;

// A line of text: its coverage, cropped to the ink, and the row on which the letters stand.
struct TextMask {
    Mask mask;
    int baseline = 0;
};

enum class Face { Sans, SansBold };

class Lettering {
public:
    Lettering();
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    bool ready() const { return m_ready; }
    // pixelSize is the em size; with scale 1 the letters are hinted to the pixel grid, with a larger
    // scale they are drawn that many times larger, unhinted, for effects before reduction.
    // tracking adds that many pixels between letters.
    TextMask render(Face face, std::string_view text, float pixelSize, int scale = 1,
                    float tracking = 0.0f) const;

private:
    static constexpr int faceCount = 2;
    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_faces[faceCount] = {};
    bool m_ready = false;
};
