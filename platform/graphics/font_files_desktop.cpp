#include "platform/graphics/font_files.h"

#include <fontconfig/fontconfig.h>

#include <locale.h>

namespace {

bool fontconfigReady() {
    // Finished at exit, so that what fontconfig holds on to is not taken for a leak.
    static struct Fontconfig {
        bool ready = FcInit() != FcFalse;
        ~Fontconfig() {
            if (ready)
                FcFini();
        }
    } fontconfig;
    return fontconfig.ready;
}

bool hasFamily(FcPattern* font, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0)
            return true;
    }
    return false;
}

} // namespace

// fontconfig always offers its best match; with `exact` only a face of the family itself is taken.
bool findFontFile(std::string_view familyName, int32_t weight, bool exact, std::string& path, int32_t& index) {
    if (!fontconfigReady())
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    const std::string family(familyName);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (weight > 0)
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font)
        return false;
    FcChar8* file = nullptr;
    int faceIndex = 0;
    bool found = (!exact || hasFamily(font, family.c_str())) &&
                 FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
                 FcPatternGetInteger(font, FC_INDEX, 0, &faceIndex) == FcResultMatch;
    if (found) {
        path = reinterpret_cast<const char*>(file);
        index = faceIndex;
    }
    FcPatternDestroy(font);
    return found;
}

void prepareFontFiles() {
    // fontconfig reads the numbers in its files by the locale, which others may change meanwhile
    // (SDL does, for a moment, as it opens the input method): this thread keeps a locale of its own.
    locale_t own = newlocale(LC_ALL_MASK, "C", nullptr);
    locale_t previous = own ? uselocale(own) : nullptr;
    fontconfigReady();
    if (own) {
        uselocale(previous);
        freelocale(own);
    }
}
