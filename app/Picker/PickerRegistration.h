// Start-up wiring of the photo picker: the crop picker that the cover and avatar sheets open.
#pragma once

void registerPhotoPicker();
