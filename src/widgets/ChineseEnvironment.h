#pragma once

class QApplication;

namespace ovra::widgets {

// Chinese everywhere: Qt's own translations (确定/取消/是/否), the zh_CN
// locale so Han text takes simplified-Chinese glyphs, and the Windows face
// names our windows and documents use mapped to the Noto CJK SC faces.
class ChineseEnvironment {
public:
    static void install(QApplication &app);
    static void installFontSubstitutions();
};

} // namespace ovra::widgets
