// The user's choices kept between runs of the program in the user's own
// settings: the folder of organizers chosen last, so that the folder chooser
// opens where the practice keeps its organizers, and the option texts of the
// tax software, layout and file type, so that the window opens with them.
#pragma once

#include <QString>

namespace sorvanta {

// Where the settings are kept (QSettings' organization and application).
inline constexpr const char* settings_organization = "Veltrino";
inline constexpr const char* settings_application = "Sorvanta";

// The empty text when no folder was ever chosen.
QString remembered_organizer_folder();
void remember_organizer_folder(const QString& folder);

// The option text chosen last for the named choice; the empty text when none
// was ever chosen.
QString remembered_option(const QString& choice_name);
void remember_option(const QString& choice_name, const QString& option_text);

}  // namespace sorvanta
