#pragma once

#include <QString>
#include <stdexcept>

namespace fennic {

// The error a control raises to its container: a number the container can test and an
// Italian text it can show. Header-only, so that a container catches it without linking
// the library.
class ControlError : public std::runtime_error {
public:
    ControlError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number),
          description_(description) {}

    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }

private:
    int number_;
    QString description_;
};

namespace err {
inline constexpr int Overflow = 6;
inline constexpr int TypeMismatch = 13;
inline constexpr int InvalidPropertyValue = 380;
} // namespace err

inline ControlError InvalidPropertyValueError() {
    return ControlError(err::InvalidPropertyValue,
                        QStringLiteral("Valore della proprietà non valido"));
}

} // namespace fennic
