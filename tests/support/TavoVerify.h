#pragma once

#include "EngineError.h"

#include <QString>
#include <QTest>

#include <exception>
#include <type_traits>

namespace TavoTeste {

// "message [codes 0x2601, ...]" of an engine error, for failure reports.
QString DescreverErro(const EDBEngineError &erro);

// A result that reads as a condition decides; any other only has to arrive.
template <typename F>
bool Avaliar(F &&f)
{
    using R = std::invoke_result_t<F>;
    if constexpr (std::is_constructible_v<bool, R>) {
        return static_cast<bool>(f());
    } else {
        f();
        return true;
    }
}

} // namespace TavoTeste

// QVERIFY that also fails, with the engine's message and codes, when the
// expression throws. The expression may be a condition or any call.
#define TAVO_VERIFY(...)                                                                      \
    do {                                                                                      \
        bool tavoOk_ = false;                                                                 \
        QString tavoErro_;                                                                    \
        try {                                                                                 \
            tavoOk_ = TavoTeste::Avaliar([&]() -> decltype(auto) { return __VA_ARGS__; });    \
        } catch (const EDBEngineError &e) {                                                   \
            tavoErro_ = QStringLiteral("EDBEngineError: ") + TavoTeste::DescreverErro(e);     \
        } catch (const EConvertError &e) {                                                    \
            tavoErro_ = QStringLiteral("EConvertError: ") + e.Message();                      \
        } catch (const std::exception &e) {                                                   \
            tavoErro_ = QStringLiteral("exceção: ") + QString::fromUtf8(e.what());            \
        }                                                                                     \
        if (!QTest::qVerify(tavoOk_, #__VA_ARGS__, tavoErro_.toUtf8().constData(), __FILE__, \
                            __LINE__))                                                        \
            return;                                                                           \
    } while (false)
