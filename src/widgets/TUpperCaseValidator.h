#pragma once

#include <QValidator>

// Forces the letters of a line edit to upper case as they are typed or
// pasted; any text is acceptable.
class TUpperCaseValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};
