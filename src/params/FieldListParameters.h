#pragma once

#include "params/ReportParameters.h"

namespace orvel {

class FieldList;

// The parameter commands' view of the designer's field list model.
class FieldListParameters : public ParameterFieldList {
public:
    explicit FieldListParameters(FieldList& list) : list_(list) {}

    std::optional<int> activeGroupTag() const override;
    bool hasParameterGroup() const override;
    int parameterCount() const override;
    std::optional<int> selectedItemId() const override;
    QString selectedItemCaption() const override;
    bool parameterGroupHolds(int id) const override;
    void appendParameter(int id) override;
    void removeSelectedLink() override;

private:
    FieldList& list_;
};

// A completed drag inside the parameters group: the link moves from one position to another and
// the stored values are reset with the warning. False when the positions are not in the group.
bool MoveReportParameter(FieldList& list, int from, int to, QString& paramString,
                         Messenger& messenger);

}  // namespace orvel
