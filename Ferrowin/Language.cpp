#include "Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

struct LanguageRow {
    const char* code;
    const char* name;
};

// Display names are translated in the title bar's context, where the menu shows them.
const LanguageRow kLanguages[] = {
    {"zh_CN", QT_TRANSLATE_NOOP("TitleBar", "Chinese Simplified")},
    {"en_US", QT_TRANSLATE_NOOP("TitleBar", "English")},
    {"zh_HK", QT_TRANSLATE_NOOP("TitleBar", "Chinese Traditional")},
    {"ru_RU", QT_TRANSLATE_NOOP("TitleBar", "Russian")},
    {"ko_KR", QT_TRANSLATE_NOOP("TitleBar", "Korean")},
    {"pl_PL", QT_TRANSLATE_NOOP("TitleBar", "Polish")},
    {"fr_FR", QT_TRANSLATE_NOOP("TitleBar", "French")},
    {"ja_JP", QT_TRANSLATE_NOOP("TitleBar", "Japanese")},
    {"es_ES", QT_TRANSLATE_NOOP("TitleBar", "Spanish")},
    {"pt_PT", QT_TRANSLATE_NOOP("TitleBar", "Portuguese")},
    {"it_IT", QT_TRANSLATE_NOOP("TitleBar", "Italian")},
    {"he_IL", QT_TRANSLATE_NOOP("TitleBar", "Hebrew")},
    {"tr_TR", QT_TRANSLATE_NOOP("TitleBar", "Turkish")},
    {"bg_BG", QT_TRANSLATE_NOOP("TitleBar", "Bulgaria")},
    {"fa_IR", QT_TRANSLATE_NOOP("TitleBar", "Persian")},
    {"de_DE", QT_TRANSLATE_NOOP("TitleBar", "German")},
    {"af_ZA", QT_TRANSLATE_NOOP("TitleBar", "Dutch")},
    {"uk_UA", QT_TRANSLATE_NOOP("TitleBar", "Ukraine")},
};

}  // namespace

Language::Language(QObject* parent) : QObject(parent) {
    for (const LanguageRow& row : kLanguages) {
        const QString name = QCoreApplication::translate("TitleBar", row.name);
        nameToCode.insert(name, row.code);
        codeToName.insert(row.code, name);
    }
}

QStringList Language::sourceNames() {
    QStringList list;
    for (const LanguageRow& row : kLanguages) list << row.name;
    return list;
}

void Language::scanTranslations(const QString& dir) {
    names.clear();
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& fi : files) {
        if (fi.suffix() != "qm") continue;
        const QString code = fi.baseName().right(5);
        if (code.startsWith("qt")) continue;
        if (!codeToName.contains(code)) continue;
        names << codeToName.value(code);
    }
    std::sort(names.begin(), names.end());
}
