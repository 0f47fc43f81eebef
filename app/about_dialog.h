#pragma once
// The About box: the program's icon, name and version, and two buttons that hand the shell the
// comment mail address and the program's web page. "Done" closes it.
#include "app/dialog_base.h"

#include <string_view>

class AboutDialog : public DialogBase {
public:
    static constexpr int32_t templateId = 103;
    static constexpr std::string_view commentTarget = "mailto:comments@zandrop.example.org";
    static constexpr std::string_view webTarget = "https://zandrop.example.org/";

    explicit AboutDialog(const WindowHandle& mainSoftKeyBar) : DialogBase(mainSoftKeyBar) {}

    void run(WindowHandle owner) { runModal<AboutDialog>(templateId, owner); }

private:
    friend class DialogBase;
    void onInit(WindowHandle dialog);
    bool onCommand(WindowHandle dialog, uint32_t command);
};
