#include "algorithms/RhythmTransformAlgorithm.h"

#include "algorithms/rhythm/RhythmCatalogue.h"

bool RhythmTransformAlgorithm::isKnownParameter (const juce::String& name)
{
    return name == "family" || name == "pattern" || name == "rework" || name == "amount" || name == "keepGhosts"
           || name == "protectAccents";
}

juce::String RhythmTransformAlgorithm::parseParams (const juce::var& parameters, RhythmTransformRequest& request)
{
    auto* object = parameters.getDynamicObject();
    if (object == nullptr)
        return "Parameters must be an object";

    const auto& properties = object->getProperties();
    for (const auto& property : properties)
        if (! isKnownParameter (property.name.toString()))
            return "Unknown parameter: " + property.name.toString();

    if (const auto* value = properties.getVarPointer ("keepGhosts"))
    {
        if (! value->isBool())
            return "keepGhosts must be a bool";
        request.keepGhosts = (bool) *value;
    }
    if (const auto* value = properties.getVarPointer ("protectAccents"))
    {
        if (! value->isBool())
            return "protectAccents must be a bool";
        request.protectAccents = (bool) *value;
    }

    const auto* family = properties.getVarPointer ("family");
    const auto* pattern = properties.getVarPointer ("pattern");
    const auto* rework = properties.getVarPointer ("rework");
    const auto* amount = properties.getVarPointer ("amount");

    if (family != nullptr || pattern != nullptr)
    {
        if (rework != nullptr)
            return "Parameters must select either family/pattern or rework, not both";
        if (family == nullptr || pattern == nullptr)
            return "Style parameters require both family and pattern";
        if (amount != nullptr)
            return "amount is only valid with rework";
        if (! family->isString())
            return "family must be a string";
        if (! pattern->isString())
            return "pattern must be a string";

        const auto familyId = family->toString();
        const auto patternId = pattern->toString();
        const auto* foundFamily = findRhythmFamily (familyId);
        if (foundFamily == nullptr)
            return "Unknown family: " + familyId;
        const auto* foundPattern = findRhythmPattern (familyId, patternId);
        if (foundPattern == nullptr)
            return "Unknown pattern: " + patternId;

        request.family = foundFamily;
        request.pattern = foundPattern;
        return {};
    }

    if (rework == nullptr)
        return "Parameters must select family/pattern or rework";
    if (! rework->isString())
        return "rework must be a string";

    const auto reworkId = rework->toString();
    const auto* foundRework = findRhythmRework (reworkId);
    if (foundRework == nullptr)
        return "Unknown rework: " + reworkId;

    int value = 0;
    if (amount != nullptr)
    {
        if (! amount->isInt())
            return "amount must be an int";
        value = (int) *amount;
    }

    if (! foundRework->param.has_value())
    {
        value = clampPercent (value);
    }
    else
    {
        if (amount == nullptr)
            return "Missing amount for rework: " + reworkId;
        if (value < foundRework->param->minimum || value > foundRework->param->maximum)
            return "amount is out of range for rework: " + reworkId;
    }

    request.rework = foundRework;
    request.amount = value;
    return {};
}

std::vector<VariationResult> RhythmTransformAlgorithm::generate (const juce::File& sourceFile,
                                                                 const juce::File& outputFolder,
                                                                 const AlgorithmParameters& params) const
{
    VariationResult result;

    RhythmTransformRequest request;
    request.keepGhosts = true;
    request.protectAccents = false;
    request.companions = true;
    request.keepSourceBeat = false;
    request.amount = 0;
    request.companionsOnly = false;
    request.outputChannel = 10;

    const auto parseError = parseParams (params.parameters, request);
    if (parseError.isNotEmpty())
    {
        result.error = parseError;
        return { result };
    }

    const auto source = loadRhythmSource (sourceFile);
    const auto label = rhythmOutputLabel (request);
    const auto outputFile = makeVariationOutputPath (outputFolder, sourceFile.getFileName(), getShortTag(), label, {});
    const auto outcome = runRhythmTransform (source, request, outputFile);

    result.path = outcome.written ? outcome.outputFile.getFullPathName() : juce::String();
    result.label = outcome.label;
    result.success = outcome.written;
    result.error = outcome.error;
    result.isNoOp = outcome.status != RhythmTransformStatus::ok;
    return { result };
}
