#include "PromptButtons.h"

#include <QPushButton>

#include "StyleHelper.h"

namespace PromptButtons {

namespace {
QPushButton* make(QWidget* parent, const QString& name, const QString& normal, const QString& hover) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFixedSize(60, 28);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(StyleHelper::imageButton(name, normal, hover));
    return b;
}
}  // namespace

QPushButton* ok(QWidget* parent, const QString& objectName) {
    return make(parent, objectName, "/Skin/player/promptBox/btn_confirm_nor.png",
                "/Skin/player/promptBox/btn_confirm_pre.png");
}

QPushButton* cancel(QWidget* parent, const QString& objectName) {
    return make(parent, objectName, "/Skin/player/promptBox/btn_cancel_nor.png",
                "/Skin/player/promptBox/btn_cancel_pre.png");
}

}  // namespace PromptButtons
