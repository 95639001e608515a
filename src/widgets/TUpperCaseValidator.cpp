/*
 * Upper-cases the input in place through fixup and accepts every text.
 */
#include "TUpperCaseValidator.h"

QValidator::State TUpperCaseValidator::validate(QString &input, int &) const
{
    fixup(input);
    return Acceptable;
}

void TUpperCaseValidator::fixup(QString &input) const
{
    input = input.toUpper();
}
