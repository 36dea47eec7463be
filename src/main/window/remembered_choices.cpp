#include "window/remembered_folder.hpp"

#include <QSettings>

namespace sorvanta {
namespace {

constexpr auto organization = "Veltrino";
constexpr auto application = "Sorvanta";
constexpr auto organizer_folder_key = "organizer_folder";

}  // namespace

QString remembered_organizer_folder() {
    return QSettings(organization, application).value(organizer_folder_key).toString();
}

void remember_organizer_folder(const QString& folder) {
    QSettings(organization, application).setValue(organizer_folder_key, folder);
}

}  // namespace sorvanta
