#pragma once
// The people screens, the people's sidebar, a person's profile and the person's own sheets.

#include <array>

#include "app/model/ScreenKeys.h"

namespace vusk::people {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::DetailRow::people, shell::Feature::people, "qrc:/Vusk/People/PeopleView.qml"},
    {shell::DetailRow::spacePeople, shell::Feature::people, "qrc:/Vusk/People/PeopleView.qml"},
    {shell::Part::peopleSidebar, shell::Feature::people, "qrc:/Vusk/People/PeopleSidebar.qml"},
    {shell::Part::profile, shell::Feature::people, "qrc:/Vusk/People/ProfileModal.qml"},
    {shell::RequestKind::setStatus, shell::Feature::people, "qrc:/Vusk/People/StatusSheet.qml"},
    {shell::RequestKind::outOfOffice, shell::Feature::people,
     "qrc:/Vusk/People/OutOfOfficeSheet.qml"},
    {shell::RequestKind::profilePhoto, shell::Feature::people,
     "qrc:/Vusk/People/ProfilePhotoSheet.qml"},
    {shell::Part::addPeople, shell::Feature::people, "qrc:/Vusk/People/AddPeopleSheet.qml"},
});

}  // namespace vusk::people
