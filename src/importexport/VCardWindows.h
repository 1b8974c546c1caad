#pragma once

namespace importexport {

class ImportMappingWindow;

/// Lets the mapping window show a vCard file: one row per e-mail address of each card, under a
/// header line whose names the mapping boxes take up.
void readAsVCard(ImportMappingWindow& window);

}  // namespace importexport
