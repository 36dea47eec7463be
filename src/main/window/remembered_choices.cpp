#include "window/remembered_choices.hpp"

#include <QSettings>

namespace sorvanta {
namespace {

constexpr auto organizer_folder_key = "organizer_folder";

QString option_key(const QString& choice_name) {
    return QStringLiteral("options/") + choice_name;
}

// The user's own store: the registry on Windows, a file on Linux, unless
// the default format was changed (the tests keep theirs in files of their
// own).
QSettings user_settings() {
    return QSettings(QSettings::defaultFormat(), QSettings::UserScope, settings_organization,
                     settings_application);
}

}  // namespace

QString remembered_organizer_folder() {
    return user_settings().value(organizer_folder_key).toString();
}

void remember_organizer_folder(const QString& folder) {
    user_settings().setValue(organizer_folder_key, folder);
}

QString remembered_option(const QString& choice_name) {
    return user_settings().value(option_key(choice_name)).toString();
}

void remember_option(const QString& choice_name, const QString& option_text) {
    user_settings().setValue(option_key(choice_name), option_text);
}

}  // namespace sorvanta
