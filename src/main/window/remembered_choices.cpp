#include "window/remembered_choices.hpp"

#include <QSettings>

namespace sorvanta {
namespace {

constexpr auto organizer_folder_key = "organizer_folder";

QString option_key(const QString& choice_name) {
    return QStringLiteral("options/") + choice_name;
}

}  // namespace

QString remembered_organizer_folder() {
    return QSettings(settings_organization, settings_application)
        .value(organizer_folder_key)
        .toString();
}

void remember_organizer_folder(const QString& folder) {
    QSettings(settings_organization, settings_application).setValue(organizer_folder_key, folder);
}

QString remembered_option(const QString& choice_name) {
    return QSettings(settings_organization, settings_application)
        .value(option_key(choice_name))
        .toString();
}

void remember_option(const QString& choice_name, const QString& option_text) {
    QSettings(settings_organization, settings_application)
        .setValue(option_key(choice_name), option_text);
}

}  // namespace sorvanta
