#pragma once

// Reference data for the demo database: customs posts, companies, addresses, goods, countries,
// currencies, documents. Plain UTF-8 texts, chosen to look like real Russian customs data.

namespace orvel::demo {

struct DeclType {
    int typeId;
    const char* part1;  // ИМ, ЭК, ТТ
    const char* part2;  // customs procedure
    const char* part3;
    const char* part4;
    int weight;  // relative frequency
};

struct CustomsPost {
    const char* code;
    const char* name;
};

struct Country {
    const char* alpha2;
    const char* alpha3;
    const char* numeric;
    const char* city;      // a port or city of dispatch
    const char* currency;  // usual invoice currency
};

struct Company {
    const char* name;
    const char* address;
};

struct Commodity {
    const char* code;
    const char* name;
    const char* detail;
    const char* unit;
    double kgPerUnit;
    double pricePerUnit;  // in the invoice currency
    double dutyRate;      // share of the customs value
    double vatRate;
    int exciseType;  // 0, 7 (per litre) or 27 (vehicles)
};

struct Document {
    const char* code;
    const char* name;
    const char* prefix;
};

extern const DeclType kDeclTypes[];
extern const int kDeclTypeCount;
extern const CustomsPost kPosts[];
extern const int kPostCount;
extern const Country kCountries[];
extern const int kCountryCount;
extern const Company kRussianCompanies[];
extern const int kRussianCompanyCount;
extern const Company kForeignCompanies[];
extern const int kForeignCompanyCount;
extern const Company kCarriers[];
extern const int kCarrierCount;
extern const Commodity kCommodities[];
extern const int kCommodityCount;
extern const Document kLineDocuments[];
extern const int kLineDocumentCount;
extern const char* const kBrands[];
extern const int kBrandCount;
extern const char* const kMaleNames[];
extern const int kMaleNameCount;
extern const char* const kFemaleNames[];
extern const int kFemaleNameCount;
extern const char* const kDeliveryTerms[];
extern const int kDeliveryTermCount;
extern const char* const kVessels[];
extern const int kVesselCount;
extern const char* const kContainerPrefixes[];
extern const int kContainerPrefixCount;

}  // namespace orvel::demo
