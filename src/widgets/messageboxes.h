#pragma once

// Makes modal message boxes (OK only, titled with the application title) the default message service.
void installMessageBoxes();
