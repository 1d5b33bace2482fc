/*
 * A line edit on a dark background whose border turns from grey to yellow when it takes the focus
 * and back when it loses it.
 */
#include "CusLineEdit.h"

CusLineEdit::CusLineEdit(QWidget* parent) : QLineEdit(parent) {
    // The style sheets select by this object name; under another name none of them would apply.
    setObjectName("CusLineEdit");
    setFixedSize(120, 24);
    setStyleSheet(
        "#CusLineEdit{border:1px solid #666666;background-color:rgb(51,51,51);} "
        "#CusLineEdit:hover{border:1px solid #d5cd00;}");
}

void CusLineEdit::focusInEvent(QFocusEvent* event) {
    setStyleSheet("#CusLineEdit {border:1px solid #d5cd00;background-color:rgb(51,51,51);}");
    QLineEdit::focusInEvent(event);
}

void CusLineEdit::focusOutEvent(QFocusEvent* event) {
    setStyleSheet("#CusLineEdit {border:1px solid #666666;background-color:rgb(51,51,51);}");
    QLineEdit::focusOutEvent(event);
}
