/*
 * Gathers "lon,lat,alt" tuples in pending_ and writes them into the Path placemark's coordinates
 * in pieces of about PieceSize bytes. The placemark is started with the first non-empty piece. A
 * coordinates-only document never writes and keeps all its tuples in pending_ until another
 * document's AppendCoordinates takes them.
 */
#include "core/export/TKML.h"

#include "core/export/KmlParts.h"
#include "core/export/SignedCoordinate.h"
#include "core/track/FieldText.h"

namespace trelvix {

TKML::TKML(std::string_view documentName) : doc_("kml") {
    const auto document = AddKmlDocument(doc_, TPropertyText(documentName));
    tracks_ = AddLineStyleAndTracks(doc_, document);
}

TKML::TKML(TCoordinatesOnly) : doc_(TXmlDocument::TFragment{0}), tracks_(doc_.Root()), coordinatesOnly_(true) {}

void TKML::WriteCoordinates(std::string_view piece) {
    // Returning here means an empty piece never starts a path.
    if (piece.empty()) return;
    if (!pathStarted_) {
        path_ = StartPathPlacemark(doc_, tracks_);
        pathStarted_ = true;
    }
    doc_.TextPiece(path_, piece);
}

void TKML::AddPoint() {
    pending_.append(Longitude).append(",").append(Latitude).append(",").append(Altitude);
    EndPoint();
}

void TKML::AddPoint(const TTrackPoint& point) {
    AppendSignedCoordinate(pending_, point, TField::LONGITUDE);
    pending_.push_back(',');
    AppendSignedCoordinate(pending_, point, TField::LATITUDE);
    pending_.push_back(',');
    AppendFieldText(pending_, point, TField::ALTITUDE);
    EndPoint();
}

void TKML::EndPoint() {
    pending_.push_back('\r');
    // The pending tuples are flushed once they reach PieceSize, or at every point once LastRecord
    // is set.
    if (coordinatesOnly_ || (pending_.size() < PieceSize && !LastRecord)) return;
    WriteCoordinates(pending_);
    pending_.clear();
}

void TKML::AppendCoordinates(const TKML& points) {
    // This document's own pending tuples go first, so the points keep their order.
    WriteCoordinates(pending_);
    pending_.clear();
    WriteCoordinates(points.pending_);
}

void TKML::SaveToFile(const std::filesystem::path& file) { doc_.SaveToFile(file); }

}  // namespace trelvix
