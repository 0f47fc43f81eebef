/*
 * Opens fonts on demand and keeps up to eight, found again by exactly equal face, height and
 * weight.
 */
#include "platform/graphics/shared_fonts.h"

#include <array>
#include <memory>
#include <string>

namespace {

struct SharedFont {
    std::string face;
    int32_t height = 0;
    int32_t weight = 0;
    std::unique_ptr<Font> font;
};

} // namespace

Font& sharedFont(const FontRequest& request) {
    static std::array<SharedFont, 8> fonts;
    static Font none;
    for (SharedFont& shared : fonts) {
        if (shared.font && shared.face == request.face && shared.height == request.height &&
            shared.weight == request.weight)
            return *shared.font;
    }
    for (SharedFont& shared : fonts) {
        if (!shared.font) {
            // A font that failed to open takes its slot too, so asking again returns the same null
            // font without another search.
            shared = {std::string(request.face), request.height, request.weight, std::make_unique<Font>(request)};
            return *shared.font;
        }
    }
    return none;
}
