#include "platform/graphics/font_files.h"

#include "platform/base/text_encoding.h"

namespace {

struct FaceFile {
    std::string_view family;
    bool bold;
    std::string_view file;
};

// The faces the page ships, where the desktop's fonts-dejavu-core has them.
constexpr FaceFile faces[] = {
    {"DejaVu Sans Condensed", false, ZANDROP_FONT_FOLDER "/DejaVuSansCondensed.ttf"},
    {"DejaVu Sans Condensed", true, ZANDROP_FONT_FOLDER "/DejaVuSansCondensed-Bold.ttf"},
};

// fontconfig's nearest weight: bold from halfway between the regular 400 and 700 on.
constexpr int32_t boldFrom = 551;

} // namespace

bool findFontFile(std::string_view family, int32_t weight, bool exact, std::string& path, int32_t& index) {
    const bool bold = weight >= boldFrom;
    for (const FaceFile& face : faces) {
        if (face.bold == bold && (!exact || equalIgnoringCase(face.family, family))) {
            path = face.file;
            index = 0;
            return true;
        }
    }
    return false;
}

void prepareFontFiles() {}
