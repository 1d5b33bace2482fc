// The language table and the language menu's items.
#pragma once

#include <QAction>
#include <QMap>
#include <QObject>
#include <QStringList>

class Language : public QObject {
    Q_OBJECT
public:
    explicit Language(QObject* parent = nullptr);

    // Display name of a code, empty when the code is not in the table.
    QString nameOf(const QString& code) const { return codeToName.value(code); }
    // Code of a display name, empty when the name is not in the table.
    QString codeOf(const QString& name) const { return nameToCode.value(name); }
    bool hasCode(const QString& code) const { return codeToName.contains(code); }

    // Builds the menu's list of names from the translation files in dir
    // ("ferrowin_CODE.qm"): the last five characters of a file's base name are its
    // code; codes starting with "qt" and codes not in the table are skipped. Sorted.
    void scanTranslations(const QString& dir);

    // The table's display names, each in its own language.
    static QStringList sourceNames();

    QMap<QString, QString> nameToCode;
    QMap<QString, QString> codeToName;
    QString currentCode = "en_US";
    QStringList names;
};

class lanItem : public QAction {
    Q_OBJECT
public:
    explicit lanItem(QObject* parent = nullptr) : QAction(parent) {}
    int index = -1;
};
