// The folder of organizers chosen last, kept between runs of the program in
// the user's own settings, so that the folder chooser opens where the
// practice keeps its organizers.
#pragma once

#include <QString>

namespace sorvanta {

// The empty text when no folder was ever chosen.
QString remembered_organizer_folder();
void remember_organizer_folder(const QString& folder);

}  // namespace sorvanta
