/*
 * Keeps one fixed table of language codes and display names, and fills two maps from it so that
 * lookups work both ways. The menu's list is built apart from that: a scan of a folder turns file
 * names into codes and keeps those the maps know, so the constructor's maps must be there first.
 */
#include "Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

struct LanguageRow {
    const char* code;
    const char* name;
};

// Each language is named in its own language, whatever language the interface is in.
const LanguageRow kLanguages[] = {
    {"zh_CN", "简体中文"},
    {"en_US", "English"},
    {"zh_HK", "繁體中文"},
    {"ru_RU", "Русский"},
    {"ko_KR", "한국어"},
    {"pl_PL", "Polski"},
    {"fr_FR", "Français"},
    {"ja_JP", "日本語"},
    {"es_ES", "Español"},
    {"pt_PT", "Português"},
    {"it_IT", "Italiano"},
    {"he_IL", "עברית"},
    {"tr_TR", "Türkçe"},
    {"bg_BG", "Български"},
    {"fa_IR", "فارسی"},
    {"de_DE", "Deutsch"},
    {"af_ZA", "Afrikaans"},
    {"uk_UA", "Українська"},
};

}  // namespace

Language::Language(QObject* parent) : QObject(parent) {
    for (const LanguageRow& row : kLanguages) {
        const QString name = QString::fromUtf8(row.name);
        nameToCode.insert(name, row.code);
        codeToName.insert(row.code, name);
    }
}

QStringList Language::sourceNames() {
    QStringList list;
    for (const LanguageRow& row : kLanguages) list << QString::fromUtf8(row.name);
    return list;
}

void Language::scanTranslations(const QString& dir) {
    names.clear();
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& fi : files) {
        if (fi.suffix() != "qm") continue;
        // "ferrowin_zh_CN.qm" gives "zh_CN", which the table has; "qt_de.qm" gives "qt_de" and is
        // skipped by its prefix.
        const QString code = fi.baseName().right(5);
        if (code.startsWith("qt")) continue;
        if (!codeToName.contains(code)) continue;
        names << codeToName.value(code);
    }
    // The files came in code order; the menu wants the order of the display names.
    std::sort(names.begin(), names.end());
}
