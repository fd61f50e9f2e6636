SELECT
	 decl.declid
	,( f7_1 + '/' + f7_2 + '/' + f7_3 )  as f7
	,decl.datedecl
	,( f2_name1 + ' ' + f2_name2 )  as f2_name1
	,decl.f22_1
	,decl.f22_2
	FROM decl